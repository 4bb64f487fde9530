// Reports when the page first shows content: two animation frames after the
// interface first puts an element into #root (the sign-in card on a fresh
// profile), with the navigation start, as wall-clock milliseconds. WebKit views
// get it through the `firstPaint` message handler; in a browser it goes back
// to the page's own server.
(() => {
  const report = () => {
    const times = [performance.timeOrigin + performance.now(), performance.timeOrigin];
    const handler = window.webkit?.messageHandlers?.firstPaint;
    if (handler) handler.postMessage(times);
    else
      fetch("/__first-paint", { method: "POST", body: JSON.stringify(times), cache: "no-store" });
  };
  const observer = new MutationObserver(() => {
    if (document.getElementById("root")?.firstElementChild) {
      observer.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(report));
    }
  });
  observer.observe(document, { childList: true, subtree: true });
})();
