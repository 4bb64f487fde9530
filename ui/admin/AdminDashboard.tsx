export interface AdminDashboardProps {
  onLogout: () => void;
}

export function AdminDashboard({ onLogout }: AdminDashboardProps) {
  return (
    <main class="admin-page app-page">
      <button type="button" class="btn ghost" onClick={onLogout}>
        Logout
      </button>
    </main>
  );
}
