-- Books distinct seats: the file named by BENCH_SEATS holds one
-- "tripId seatId fromStationId toStationId" per line; each wrk thread books
-- its own share of them, once each, and stops when its share is used up.
dofile(os.getenv("BENCH_WRK_DIR") .. "/report.lua")

local threads = {}

function setup(thread)
  table.insert(threads, thread)
  thread:set("index", #threads)
end

function init(args)
  local count = tonumber(os.getenv("BENCH_THREADS"))
  mine = {}
  local n = 0
  for line in io.lines(os.getenv("BENCH_SEATS")) do
    n = n + 1
    if n % count == index - 1 then table.insert(mine, line) end
  end
  next_seat = 1
  booked = 0
  refused = 0
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  local line = mine[next_seat]
  if line == nil then
    -- share used up: one cheap request, then this thread stops
    return wrk.format("GET", "/api/health")
  end
  next_seat = next_seat + 1
  local trip, seat, from, to = line:match("(%d+) (%d+) (%d+) (%d+)")
  return wrk.format("POST", "/api/tickets/book", nil, string.format(
    '{"tripId":%s,"seatId":%s,"fromStationId":%s,"toStationId":%s}', trip, seat, from, to))
end

function response(status, headers, body)
  if status == 201 then
    booked = booked + 1
  elseif status ~= 200 then
    refused = refused + 1
  end
  if booked + refused >= #mine then wrk.thread:stop() end
end

function extra_report()
  local total_booked, total_refused = 0, 0
  for _, thread in ipairs(threads) do
    total_booked = total_booked + thread:get("booked")
    total_refused = total_refused + thread:get("refused")
  end
  return string.format('{"booked":%d,"refused":%d}', total_booked, total_refused)
end
