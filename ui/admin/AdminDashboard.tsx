import { useEffect, useState } from "preact/hooks";
import { resourcePath } from "../../service";
import { useStateUpdates } from "../state/signal";
import { headingRowStyle } from "../style/adminStyles";
import { ADMIN_TABS, tabLabel } from "./adminTabs";
import { createAdminDashboardState } from "./adminDashboardState";
import { DeleteConfirmDialog } from "./DeleteConfirmDialog";
import { FIELD_DEFS } from "./fieldDefs";
import { Notice } from "./Notice";
import { recordMembers } from "./recordColumns";
import { RecordEditorDialog } from "./RecordEditorDialog";
import { RecordTable } from "./RecordTable";

export interface AdminDashboardProps {
  onLogout: () => void;
}

/** The manager's whole screen: one tab per resource and the revenue report. */
export function AdminDashboard({ onLogout }: AdminDashboardProps) {
  useStateUpdates();
  const [state] = useState(createAdminDashboardState);
  useEffect(() => {
    void state.load();
    return state.dispose;
  }, []);

  const tab = state.currentTab.value;
  const label = tabLabel(tab);
  const fields = FIELD_DEFS[tab];
  const hasActions = resourcePath(tab) !== undefined;
  const records = state.records.value;
  const editorMode = state.editorMode.value;
  const editorOpen = editorMode !== null && fields !== undefined;
  const deleteTarget = state.deleteTarget.value;
  const notice = state.notice.value;
  // Behind an open dialog nothing may be reached, by pointer or by keyboard.
  const inert = editorOpen || deleteTarget !== null;

  return (
    <main class="admin-page app-page">
      <header class="topbar" inert={inert}>
        <h1>Admin Dashboard</h1>
        <div class="topbar-actions">
          <button type="button" class="btn ghost" onClick={onLogout}>
            Logout
          </button>
        </div>
      </header>
      <section class="grid" inert={inert} style={{ gridTemplateColumns: "220px 1fr" }}>
        <aside class="card stack" style={{ padding: "20px 16px" }}>
          {ADMIN_TABS.map(({ kind, label }) => (
            <button
              key={kind}
              type="button"
              class={kind === tab ? "btn active" : "btn ghost"}
              onClick={() => state.selectTab(kind)}
            >
              {label}
            </button>
          ))}
        </aside>
        {/* A grid item is as wide as its content by default: without min-width 0 a wide
            table pushes the card, and "+ Add New" with it, out of the 800px window
            instead of scrolling inside its own container. */}
        <article class="card" style={{ padding: "28px 32px", minWidth: "0" }}>
          <div style={headingRowStyle}>
            <h2 style={{ margin: "0" }}>{label}</h2>
            {fields && (
              <button
                type="button"
                class="btn"
                style={{ padding: "10px 22px", fontSize: "0.9rem" }}
                onClick={state.openCreateEditor}
              >
                + Add New
              </button>
            )}
          </div>
          {state.loading.value ? (
            <p class="subtle">Loading...</p>
          ) : (
            <div style={{ overflowX: "auto" }}>
              <RecordTable
                records={records}
                hasActions={hasActions}
                canEdit={fields !== undefined}
                onEdit={state.openEditEditor}
                onDelete={state.openDeleteConfirm}
              />
              {records.length === 0 && (
                <p class="subtle" style={{ marginTop: "20px" }}>
                  No records found.
                </p>
              )}
            </div>
          )}
        </article>
      </section>
      {editorOpen && (
        <RecordEditorDialog
          mode={editorMode}
          tabLabel={label}
          fields={fields}
          values={state.formValues.value}
          saving={state.saving.value}
          onChange={state.setFormValue}
          onClose={state.closeEditor}
          onSave={() => void state.save()}
        />
      )}
      {deleteTarget && (
        <DeleteConfirmDialog
          recordId={recordMembers(deleteTarget.record).id}
          deleting={state.deleting.value}
          onCancel={state.closeDeleteConfirm}
          onConfirm={() => void state.deleteRecord()}
        />
      )}
      {notice && <Notice notice={notice} />}
    </main>
  );
}
