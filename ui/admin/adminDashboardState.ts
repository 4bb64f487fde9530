// The state of one shown dashboard and the operations on it. Made when the
// dashboard appears and dropped with it, so nothing survives a sign-out.
import { batch, signal } from "../state/signal";
import {
  recordPath,
  resourcePath,
  revenueReportPath,
  serviceClient,
  type ResourceKind,
} from "../../service";
import {
  buildRequestBody,
  formValuesFromRecord,
  initialFormValues,
  type EditorMode,
  type FormValues,
} from "./editorForm";
import { failureMessage } from "./failureMessage";
import { FIELD_DEFS } from "./fieldDefs";
import { recordMembers, type AdminRecord } from "./recordColumns";

export interface Notice {
  msg: string;
  ok: boolean;
}

export const NOTICE_LIFETIME_MS = 3500;

function listPath(kind: ResourceKind): string {
  // The report's year is taken at each load, so a dashboard left open over New Year follows.
  return resourcePath(kind) ?? revenueReportPath(new Date());
}

/** The service's identifiers are JSON integers. */
function recordId(record: AdminRecord): number {
  return Number(recordMembers(record).id);
}

export function createAdminDashboardState() {
  const currentTab = signal<ResourceKind>("stations");
  const records = signal<readonly AdminRecord[]>([]);
  const loading = signal(false);
  const editorMode = signal<EditorMode | null>(null);
  const editingRecord = signal<AdminRecord | null>(null);
  const formValues = signal<FormValues>({});
  const saving = signal(false);
  const deleteTarget = signal<{ record: AdminRecord } | null>(null);
  const deleting = signal(false);
  const notice = signal<Notice | null>(null);

  // Loads overlap (a tab change during a load, a reload after a save): only the
  // latest may fill the table, or Edit and Delete would act on another tab's ids.
  let latestLoad = 0;
  let disposed = false;
  const noticeTimers = new Set<ReturnType<typeof setTimeout>>();

  async function load(): Promise<void> {
    const thisLoad = ++latestLoad;
    loading.value = true;
    let next: readonly AdminRecord[] = [];
    try {
      const answer = await serviceClient.get(listPath(currentTab.peek()));
      if (Array.isArray(answer)) next = answer;
    } catch {
      // A failed load shows as an empty table, like an empty list.
    }
    if (disposed || thisLoad !== latestLoad) return;
    batch(() => {
      records.value = next;
      loading.value = false;
    });
  }

  function isModalOpen(): boolean {
    return editorMode.peek() !== null || deleteTarget.peek() !== null;
  }

  function selectTab(kind: ResourceKind): void {
    if (kind === currentTab.peek() || isModalOpen()) return;
    currentTab.value = kind;
    void load();
  }

  function showNotice(msg: string, ok: boolean): void {
    notice.value = { msg, ok };
    // Never cancelled: whichever timer runs out removes the notice then shown.
    const timer = setTimeout(() => {
      noticeTimers.delete(timer);
      notice.value = null;
    }, NOTICE_LIFETIME_MS);
    noticeTimers.add(timer);
  }

  function openCreateEditor(): void {
    const fields = FIELD_DEFS[currentTab.peek()];
    if (!fields) return;
    batch(() => {
      formValues.value = initialFormValues(fields);
      editingRecord.value = null;
      editorMode.value = "create";
    });
  }

  function openEditEditor(record: AdminRecord): void {
    const fields = FIELD_DEFS[currentTab.peek()];
    if (!fields) return;
    batch(() => {
      formValues.value = formValuesFromRecord(fields, record);
      editingRecord.value = record;
      editorMode.value = "edit";
    });
  }

  function closeEditor(): void {
    editorMode.value = null;
  }

  function setFormValue(key: string, text: string): void {
    formValues.value = { ...formValues.peek(), [key]: text };
  }

  async function save(): Promise<void> {
    const kind = currentTab.peek();
    const fields = FIELD_DEFS[kind];
    const mode = editorMode.peek();
    if (kind === "reports" || !fields || !mode || saving.peek()) return;
    saving.value = true;
    try {
      const body = buildRequestBody(kind, mode, fields, formValues.peek());
      if (mode === "create") {
        await serviceClient.post(resourcePath(kind), body);
        showNotice("Created successfully!", true);
      } else {
        await serviceClient.put(recordPath(kind, recordId(editingRecord.peek())), body);
        showNotice("Updated successfully!", true);
      }
      editorMode.value = null;
      void load();
    } catch (failure) {
      showNotice(failureMessage(failure, "Error occurred"), false);
    } finally {
      saving.value = false;
    }
  }

  function openDeleteConfirm(record: AdminRecord): void {
    deleteTarget.value = { record };
  }

  function closeDeleteConfirm(): void {
    if (!deleting.peek()) deleteTarget.value = null;
  }

  async function deleteRecord(): Promise<void> {
    const kind = currentTab.peek();
    const target = deleteTarget.peek();
    if (kind === "reports" || !target || deleting.peek()) return;
    deleting.value = true;
    try {
      await serviceClient.delete(recordPath(kind, recordId(target.record)));
      showNotice("Deleted successfully!", true);
      deleteTarget.value = null;
      void load();
    } catch (failure) {
      showNotice(failureMessage(failure, "Delete failed"), false);
    } finally {
      deleting.value = false;
    }
  }

  function dispose(): void {
    disposed = true;
    for (const timer of noticeTimers) clearTimeout(timer);
    noticeTimers.clear();
  }

  return {
    currentTab,
    records,
    loading,
    editorMode,
    editingRecord,
    formValues,
    saving,
    deleteTarget,
    deleting,
    notice,
    load,
    selectTab,
    showNotice,
    openCreateEditor,
    openEditEditor,
    closeEditor,
    setFormValue,
    save,
    openDeleteConfirm,
    closeDeleteConfirm,
    deleteRecord,
    dispose,
  };
}

export type AdminDashboardState = ReturnType<typeof createAdminDashboardState>;
