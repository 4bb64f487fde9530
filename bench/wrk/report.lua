-- Prints one JSON line at the end of a wrk run: throughput, latency
-- percentiles (microseconds) and failed answers, for bench/service.mjs.
function done(summary, latency, requests)
  local errors = summary.errors
  io.write(string.format(
    '{"requests":%d,"durationUs":%d,"p50Us":%d,"p90Us":%d,"p99Us":%d,"maxUs":%d,' ..
    '"non2xx":%d,"socketErrors":%d,"extra":%s}\n',
    summary.requests, summary.duration,
    latency:percentile(50), latency:percentile(90), latency:percentile(99), latency.max,
    errors.status, errors.connect + errors.read + errors.write + errors.timeout,
    extra_report and extra_report() or "null"))
end
