// The analytics sender's requests on the web: the program's HTTP calls (WebCurl.cpp) become fetch()
// POSTs here. Each request has a number; the program asks for its end on its next loop turn. Hits go to
// the address named and nowhere else: redirects are refused, as on the desktop, and a request that has
// not ended in time is aborted.
var DelvoraFetch = {
  create: function (fetchImpl, AbortControllerImpl, timers) {
    var next = 1;
    var requests = {};
    var f = {};
    f.start = function (url, body, headers, timeoutMs, follow) {
      if (typeof fetchImpl !== "function") return 0;
      var id = next++;
      var r = { done: false, status: 0, error: null, timer: null, controller: null };
      requests[id] = r;
      var finish = function (status, error) {
        if (r.done) return;
        r.done = true;
        r.status = status;
        r.error = error;
        if (r.timer !== null) timers.clearTimeout(r.timer);
      };
      if (AbortControllerImpl) r.controller = new AbortControllerImpl();
      if (timeoutMs > 0) {
        r.timer = timers.setTimeout(function () {
          if (r.controller) r.controller.abort();
          finish(-1, "the request timed out after " + timeoutMs + " ms");
        }, timeoutMs);
      }
      var options = { method: "POST", body: body, headers: headers, redirect: follow ? "follow" : "error",
                      credentials: "omit", cache: "no-store", keepalive: body.length < 60000 };
      if (r.controller) options.signal = r.controller.signal;
      try {
        Promise.resolve(fetchImpl(url, options)).then(function (response) {
          finish(response.status > 0 ? response.status : -1, response.status > 0 ? null : "no answer");
        }, function (err) {
          finish(-1, String((err && err.message) || err || "the request failed"));
        });
      } catch (err) {
        finish(-1, String((err && err.message) || err));
      }
      return id;
    };
    f.result = function (id) {
      var r = requests[id];
      if (!r) return { done: true, status: -1, error: "unknown request" };
      return { done: r.done, status: r.status, error: r.error };
    };
    f.forget = function (id) {
      var r = requests[id];
      if (!r) return;
      if (!r.done && r.controller) r.controller.abort();
      if (r.timer !== null) timers.clearTimeout(r.timer);
      delete requests[id];
    };
    f.pending = function () { return Object.keys(requests).length; };
    return f;
  },
};
if (typeof module === "object" && module.exports) module.exports = DelvoraFetch;
