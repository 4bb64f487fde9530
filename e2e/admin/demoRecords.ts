// What the screenshots show: a few records of each kind, shaped as the service sends them.
export const demoRecords: Record<string, unknown[]> = {
  "/stations": [
    {
      id: 1,
      code: "HAN",
      name: "Hà Nội",
      phone: null,
      address: "120 Lê Duẩn, Hoàn Kiếm",
      description: "Northern terminus of the Reunification Express",
      createdAt: "2026-01-05T02:00:00Z",
    },
    { id: 2, code: "HUE", name: "Huế", phone: "0234 3822 175", address: "2 Bùi Thị Xuân" },
    { id: 3, code: "DNA", name: "Đà Nẵng", phone: "0236 3823 810", address: "791 Hải Phòng" },
    { id: 4, code: "SGO", name: "Sài Gòn", phone: "028 3843 6528", address: "1 Nguyễn Thông" },
  ],
  "/trains": [
    { id: 1, code: "SE1", name: "Thống Nhất", coaches: [{ code: "A1" }, { code: "B1" }] },
    { id: 2, code: "SE3", name: "Thống Nhất", coaches: [{ code: "A1" }] },
    { id: 3, code: "SNT2", name: "Sài Gòn – Nha Trang", coaches: [] },
  ],
  "/trips": [
    {
      id: 11,
      code: "SE1-20260501",
      train: { id: 1, name: "Thống Nhất" },
      trainId: 1,
      departureDate: "2026-05-01T12:30:00Z",
      stations: [{ station: { id: 1 } }, { station: { id: 4 } }],
    },
    {
      id: 12,
      code: "SE3-20260502",
      train: { id: 2, name: "Thống Nhất" },
      trainId: 2,
      departureDate: "2026-05-02T03:00:00Z",
      stations: [],
    },
  ],
  "/users": [
    {
      id: 1,
      email: "manager@ferrovo.vn",
      fullName: "Lê Quản Lý",
      role: "MANAGER",
      phone: null,
      address: "Hà Nội",
    },
    {
      id: 12,
      email: "an.nguyen@example.vn",
      fullName: "Nguyễn Văn An",
      role: "CUSTOMER",
      phone: "0905 123 456",
      address: "Đà Nẵng",
    },
  ],
  "/reports/train-revenue": [
    {
      trainId: 1,
      trainCode: "SE1",
      trainName: "Thống Nhất",
      ticketsSold: 1284,
      priceCents: 123456789,
      occupancyRate: 87.456,
    },
    {
      trainId: 2,
      trainCode: "SE3",
      trainName: "Thống Nhất",
      ticketsSold: 3,
      priceCents: 250,
      occupancyRate: 0.125,
    },
  ],
};
