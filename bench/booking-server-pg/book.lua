-- wrk script: books distinct seats through POST /api/tickets/book. BENCH_SEATS names a file of
-- "tripId seatId fromStationId toStationId" lines; each wrk thread takes its own share of them.
-- BENCH_TOKEN is the customer's bearer token. done() prints one JSON line for bench.mjs.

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
    if n % count == index - 1 then
      local trip, seat, from, to = line:match("(%d+) (%d+) (%d+) (%d+)")
      table.insert(mine, string.format(
        '{"tripId":%s,"seatId":%s,"fromStationId":%s,"toStationId":%s}', trip, seat, from, to))
    end
  end
  next_seat = 0
  created = 0
  conflict = 0
  other = 0
  wrk.headers["Content-Type"] = "application/json"
  wrk.headers["Authorization"] = "Bearer " .. os.getenv("BENCH_TOKEN")
end

function request()
  -- Past the end of its share a thread books its seats again: those answers are 409s, counted
  -- apart, so a share that runs out shows in the figures instead of inflating them.
  next_seat = next_seat % #mine + 1
  return wrk.format("POST", nil, nil, mine[next_seat])
end

function response(status, headers, body)
  if status == 201 then
    created = created + 1
  elseif status == 409 then
    conflict = conflict + 1
  else
    other = other + 1
  end
end

function done(summary, latency, requests)
  local c, k, o = 0, 0, 0
  for _, thread in ipairs(threads) do
    c = c + thread:get("created")
    k = k + thread:get("conflict")
    o = o + thread:get("other")
  end
  io.write(string.format(
    'BENCH {"seconds":%.3f,"created":%d,"conflict":%d,"other":%d,"errors":%d,' ..
    '"p50_ms":%.2f,"p99_ms":%.2f}\n',
    summary.duration / 1e6, c, k, o,
    summary.errors.connect + summary.errors.read + summary.errors.write +
      summary.errors.timeout,
    latency:percentile(50) / 1000, latency:percentile(99) / 1000))
end
