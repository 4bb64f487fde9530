// Build-time check of the booking service address. A token must never travel
// in clear over a network, so plain http is accepted for loopback hosts only.
export const DEFAULT_SERVICE_URL = "http://127.0.0.1:8787/api";

const HTTPS_URL =
  /^https:\/\/(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?\/api$/;
const LOOPBACK_URL = /^http:\/\/(?:127\.0\.0\.1|localhost|\[::1\]):[0-9]{1,5}\/api$/;

export function checkServiceUrl(value: string | undefined): string {
  const url = value === undefined || value === "" ? DEFAULT_SERVICE_URL : value;
  const port = /:([0-9]+)\/api$/.exec(url)?.[1];
  const portOk = port === undefined || (Number(port) >= 1 && Number(port) <= 65535);
  if ((HTTPS_URL.test(url) || LOOPBACK_URL.test(url)) && portOk) return url;
  throw new Error(
    `FERROVO_SERVICE_URL must be https://HOST[:PORT]/api, or http://127.0.0.1:PORT/api, ` +
      `http://localhost:PORT/api or http://[::1]:PORT/api for a local service; got "${url}"`,
  );
}
