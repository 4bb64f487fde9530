import { tableCellStyle, tableHeaderCellStyle } from "../style/adminStyles";
import { formatCellValue } from "./formatCellValue";
import { recordColumns, recordMembers, type AdminRecord } from "./recordColumns";

export interface RecordTableProps {
  records: readonly AdminRecord[];
  /** False on the read-only report: no Actions column. */
  hasActions: boolean;
  /** Whether rows offer Edit (tabs with editor fields). */
  canEdit: boolean;
  onEdit: (record: AdminRecord) => void;
  onDelete: (record: AdminRecord) => void;
}

const HOVER_BACKGROUND = "rgba(128,128,128,0.06)";

const editButtonStyle = { padding: "5px 14px", fontSize: "0.8rem", marginRight: "6px" };

const deleteButtonStyle = {
  padding: "5px 14px",
  fontSize: "0.8rem",
  background: "rgba(239,68,68,0.15)",
  color: "#f87171",
  border: "1px solid rgba(239,68,68,0.3)",
  boxShadow: "none",
};

/** Any tab's records, with columns taken from the records themselves. */
export function RecordTable({ records, hasActions, canEdit, onEdit, onDelete }: RecordTableProps) {
  const columns = recordColumns(records);
  return (
    <table
      style={{ width: "100%", textAlign: "left", borderCollapse: "collapse", fontSize: "0.88rem" }}
    >
      <thead>
        <tr>
          {columns.map((column) => (
            <th key={column} style={tableHeaderCellStyle}>
              {column}
            </th>
          ))}
          {hasActions && <th style={{ ...tableHeaderCellStyle, textAlign: "center" }}>Actions</th>}
        </tr>
      </thead>
      <tbody>
        {records.map((record, index) => {
          const members = recordMembers(record);
          return (
            <tr
              key={index}
              style={{ transition: "background 0.15s" }}
              onMouseEnter={(e) => (e.currentTarget.style.background = HOVER_BACKGROUND)}
              onMouseLeave={(e) => (e.currentTarget.style.background = "")}
            >
              {columns.map((column) => (
                <td key={column} style={tableCellStyle}>
                  {formatCellValue(column, members[column])}
                </td>
              ))}
              {hasActions && (
                <td style={{ ...tableCellStyle, textAlign: "center", whiteSpace: "nowrap" }}>
                  {canEdit && (
                    <button
                      type="button"
                      class="btn ghost"
                      style={editButtonStyle}
                      onClick={() => onEdit(record)}
                    >
                      Edit
                    </button>
                  )}
                  <button
                    type="button"
                    class="btn"
                    style={deleteButtonStyle}
                    onClick={() => onDelete(record)}
                  >
                    Delete
                  </button>
                </td>
              )}
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
