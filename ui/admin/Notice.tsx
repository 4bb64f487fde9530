import { noticeStyle } from "../style/adminStyles";
import type { Notice as NoticeState } from "./adminDashboardState";

/** The outcome of a save or delete, in the window's bottom right corner. */
export function Notice({ notice }: { notice: NoticeState }) {
  return (
    <div role="status" style={noticeStyle(notice.ok)}>
      {notice.ok ? "✓ " : "✕ "}
      {notice.msg}
    </div>
  );
}
