export function RootView() {
  return (
    <main class="page auth-page">
      <section class="card auth-card">
        <h1>Ferrovo</h1>
        <p class="subtle">Book train tickets, fast.</p>
      </section>
    </main>
  );
}
