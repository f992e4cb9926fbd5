// libcurl's calls of include/curl/curl.h over the page's fetch(): an easy handle is one POST request that
// fetch.js starts when the handle joins the multi handle and reports on when it ends. Everything runs on
// the main thread; a request advances while the program is back in the browser between loop turns.
#include <curl/curl.h>
#include <emscripten.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {
// The pair `request` and `status` tells where a transfer stands: a nonzero request with status 0
// is under way, a status above 0 is the HTTP answer, and -1 is a failure. The request number goes
// back to 0 at the end, so the outcome has to be read from `status`.
struct Easy {
    std::string url;
    std::string body;
    // Borrowed from the caller: curl_easy_setopt keeps only the pointer, and the bytes are copied
    // into `body` when the handle joins a multi handle, so the text must live until then.
    const char* fields = nullptr;
    // A negative size means the fields end at their terminating zero and are measured with strlen.
    long fieldsSize = -1;
    // The list stays the caller's; it is read when the request starts and not freed with the
    // handle.
    curl_slist* headers = nullptr;
    long timeoutMs = 0;
    bool follow = false;
    // The caller's memory, with room for CURL_ERROR_SIZE bytes. It is written when a request
    // fails, which can be as late as curl_multi_perform, so it must outlive the transfer.
    char* errorBuffer = nullptr;
    int request = 0;  // the page's request number while one is under way
    long status = 0;
    // curl_multi_info_read hands out a pointer to this, good until the handle is added again or
    // cleaned up. Its `msg` also marks whether the end has been reported.
    CURLMsg message{};
};

// Holds the handles without owning them. An easy handle must be removed before it is cleaned up,
// or the next curl_multi_perform would follow a dead pointer.
struct Multi {
    std::deque<Easy*> handles;
};

// Starts the request in the page; its number, or 0 when fetch() is not there.
EM_JS(int, fetchStart,
      (const char* url, const char* body, int bodySize, const char* headers, int timeoutMs, int follow), {
          if (!Module.delvoraFetch) return 0;
          var text = UTF8ToString(body, bodySize);
          return Module.delvoraFetch.start(UTF8ToString(url), text, JSON.parse(UTF8ToString(headers)),
                                           timeoutMs, follow != 0);
      });
// 0 while the request runs, else its end: the HTTP status, or -1 with the reason in `error`.
EM_JS(int, fetchResult, (int request, char* error, int errorSize), {
    var r = Module.delvoraFetch ? Module.delvoraFetch.result(request)
                                : {done : true, status : -1, error : "no fetch"};
    if (!r.done) return 0;
    if (r.status < 0 && error) stringToUTF8(r.error || "the request failed", error, errorSize);
    return r.status;
});
EM_JS(void, fetchForget, (int request), {
    if (Module.delvoraFetch) Module.delvoraFetch.forget(request);
});

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged; as negative chars they
    // would fall into the control character branch.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// "Name: value" lines as a JSON object for fetch().
std::string headersJson(const curl_slist* list) {
    std::string out = "{";
    for (; list; list = list->next) {
        std::string line = list->data ? list->data : "";
        std::size_t colon = line.find(':');
        // A line without a colon has no name to file it under and is left out.
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        // When nothing but spaces follows the colon, the search gives npos and the erase clears
        // the whole value, leaving an empty string.
        value.erase(0, value.find_first_not_of(' '));
        // A size above 1 means a pair already follows the opening brace. An empty list therefore
        // gives {}, which still parses.
        if (out.size() > 1) out += ',';
        out += jsonText(line.substr(0, colon)) + ":" + jsonText(value);
    }
    return out + "}";
}

// The browser's URL reader: the host of an http(s) address, "" for none, or null when it is malformed.
EM_JS(char*, urlHost, (const char* text), {
    var host;
    try {
        // The constructor throws on text it cannot read as an absolute address; the catch turns
        // that into null, which keeps it apart from an address with an empty host.
        var u = new URL(UTF8ToString(text));
        host = u.hostname;
    } catch (e) {
        return 0;
    }
    var size = lengthBytesUTF8(host) + 1;
    var out = _malloc(size);
    stringToUTF8(host, out, size);
    return out;
});

struct Url {
    std::string host;
    // Becomes true once an address has been read, even one without a host, so curl_url_get can
    // tell "no host" from "nothing read yet".
    bool set = false;
};

// Clearing the number makes a second call harmless: the end of a request, its removal and the
// handle's cleanup all come through here, and the page is told to forget it once.
void stop(Easy* e) {
    if (e->request) fetchForget(e->request);
    e->request = 0;
}
}  // namespace

extern "C" {

CURLcode curl_global_init(long) {
    return CURLE_OK;
}

CURL* curl_easy_init(void) {
    return new Easy();
}

void curl_easy_cleanup(CURL* handle) {
    auto* e = static_cast<Easy*>(handle);
    if (!e) return;
    stop(e);
    delete e;
}

// Each case must take its argument with the type the caller passed, since a variadic call carries
// no types. Options without effect here still return CURLE_OK, so the caller's setup runs through;
// unlisted ones are refused.
CURLcode curl_easy_setopt(CURL* handle, int option, ...) {
    auto* e = static_cast<Easy*>(handle);
    if (!e) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode code = CURLE_OK;
    switch (option) {
        case CURLOPT_URL:
            e->url = va_arg(args, const char*);
            break;
        case CURLOPT_POSTFIELDS:
            e->fields = va_arg(args, const char*);
            break;
        case CURLOPT_POSTFIELDSIZE:
            e->fieldsSize = va_arg(args, long);
            break;
        case CURLOPT_HTTPHEADER:
            e->headers = va_arg(args, curl_slist*);
            break;
        case CURLOPT_ERRORBUFFER:
            e->errorBuffer = va_arg(args, char*);
            break;
        case CURLOPT_TIMEOUT_MS:
            e->timeoutMs = va_arg(args, long);
            break;
        case CURLOPT_FOLLOWLOCATION:
            e->follow = va_arg(args, long) != 0;
            break;
        case CURLOPT_POST:
        case CURLOPT_CONNECTTIMEOUT_MS:
        case CURLOPT_NOSIGNAL:
            (void)va_arg(args,
                         long);  // fetch() always posts here, connects within the timeout, sends no signals
            break;
        case CURLOPT_USERAGENT:
        case CURLOPT_PROTOCOLS_STR:
            (void)va_arg(args, const char*);  // the browser sets its own agent; fetch() speaks http(s) only
            break;
        case CURLOPT_WRITEFUNCTION:
        case CURLOPT_WRITEDATA:
        case CURLOPT_HEADERFUNCTION:
        case CURLOPT_HEADERDATA:
            (void)va_arg(args, void*);  // fetch() reads the answer itself; none of it reaches the program
            break;
        case CURLOPT_BUFFERSIZE:
            (void)va_arg(args, long);
            break;
        default:
            code = CURLE_UNKNOWN_OPTION;
    }
    va_end(args);
    return code;
}

CURLcode curl_easy_getinfo(CURL* handle, int info, ...) {
    auto* e = static_cast<Easy*>(handle);
    // The response code is the one value on offer; a request that failed (-1) or has not ended (0)
    // reads as 0.
    if (!e || info != CURLINFO_RESPONSE_CODE) return CURLE_UNKNOWN_OPTION;
    va_list args;
    va_start(args, info);
    *va_arg(args, long*) = e->status > 0 ? e->status : 0;
    va_end(args);
    return CURLE_OK;
}

const char* curl_easy_strerror(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return "no error";
        case CURLE_OPERATION_TIMEDOUT:
            return "the request timed out";
        case CURLE_COULDNT_CONNECT:
            return "the request failed";
        default:
            return "the request could not be made";
    }
}

// Returns the head of the list, new or old. When memory runs out the result is null and the old
// list is untouched, so the caller still has to free it.
curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    auto* item = static_cast<curl_slist*>(std::calloc(1, sizeof(curl_slist)));
    if (!item) return nullptr;
    item->data = strdup(text ? text : "");
    if (!list) return item;
    curl_slist* last = list;
    while (last->next) last = last->next;
    last->next = item;
    return list;
}

void curl_slist_free_all(curl_slist* list) {
    while (list) {
        // Read before the item is freed, as it lives inside the item.
        curl_slist* next = list->next;
        std::free(list->data);
        std::free(list);
        list = next;
    }
}

CURLU* curl_url(void) {
    return new Url();
}

void curl_url_cleanup(CURLU* handle) {
    delete static_cast<Url*>(handle);
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int) {
    auto* u = static_cast<Url*>(handle);
    if (!u || what != CURLUPART_URL || !part) return CURLUE_MALFORMED_INPUT;
    char* host = urlHost(part);
    if (!host) return CURLUE_MALFORMED_INPUT;
    u->host = host;
    u->set = true;
    // urlHost allocated this with the module's _malloc, and the string above has its own copy.
    std::free(host);
    return u->host.empty() ? CURLUE_NO_HOST : CURLUE_OK;
}

// The host is handed over as a fresh copy that the caller releases with curl_free.
CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int) {
    auto* u = static_cast<Url*>(handle);
    if (!u || !u->set || what != CURLUPART_HOST || !part) return CURLUE_MALFORMED_INPUT;
    if (u->host.empty()) return CURLUE_NO_HOST;
    *part = strdup(u->host.c_str());
    return CURLUE_OK;
}

const char* curl_url_strerror(CURLUcode code) {
    switch (code) {
        case CURLUE_OK:
            return "no error";
        case CURLUE_NO_HOST:
            return "no host";
        case CURLUE_BAD_PORT_NUMBER:
            return "bad port number";
        default:
            return "malformed address";
    }
}

void curl_free(void* p) {
    std::free(p);
}

CURLM* curl_multi_init(void) {
    return new Multi();
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    delete static_cast<Multi*>(multi);
    return CURLM_OK;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    auto* m = static_cast<Multi*>(multi);
    auto* e = static_cast<Easy*>(easy);
    if (!m || !e) return CURLM_BAD_HANDLE;
    std::size_t size =
        e->fields ? (e->fieldsSize >= 0 ? std::size_t(e->fieldsSize) : std::strlen(e->fields)) : 0;
    e->body.assign(e->fields ? e->fields : "", size);
    // Status and message are reset so that a used handle can be added again and have its new end
    // reported.
    e->status = 0;
    e->message = CURLMsg{};
    e->request = fetchStart(e->url.c_str(), e->body.data(), int(e->body.size()),
                            headersJson(e->headers).c_str(), int(e->timeoutMs), e->follow ? 1 : 0);
    // Without fetch() the handle still joins and the call succeeds; the failure arrives through
    // curl_multi_info_read like any other.
    if (!e->request) {
        e->status = -1;
        if (e->errorBuffer) std::snprintf(e->errorBuffer, CURL_ERROR_SIZE, "this browser has no fetch()");
    }
    m->handles.push_back(e);
    return CURLM_OK;
}

// Also ends a request still under way. The status stays in the handle, so the response code can be
// read after removal.
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    auto* m = static_cast<Multi*>(multi);
    auto* e = static_cast<Easy*>(easy);
    if (!m || !e) return CURLM_BAD_HANDLE;
    stop(e);
    std::erase(m->handles, e);
    return CURLM_OK;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    auto* m = static_cast<Multi*>(multi);
    if (!m) return CURLM_BAD_HANDLE;
    int count = 0;
    for (Easy* e : m->handles) {
        if (e->request && e->status == 0) {
            char error[CURL_ERROR_SIZE] = {};
            int status = fetchResult(e->request, error, sizeof error);
            if (status != 0) {
                e->status = status;
                if (status < 0 && e->errorBuffer) std::snprintf(e->errorBuffer, CURL_ERROR_SIZE, "%s", error);
                // The page may drop the request only now that its status and error text have been
                // copied out.
                stop(e);
            }
        }
        // Counted after the update: of two running requests, if one has just answered 204,
        // `running` becomes 1.
        if (e->status == 0) ++count;
    }
    if (running) *running = count;
    return CURLM_OK;
}

// Gives one ended handle per call and sets `left` to 0 each time, so callers should read until it
// returns null.
CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    auto* m = static_cast<Multi*>(multi);
    if (left) *left = 0;
    if (!m) return nullptr;
    for (Easy* e : m->handles) {
        if (e->status != 0 && e->message.msg == CURLMSG_NONE) {
            e->message.msg = CURLMSG_DONE;
            e->message.easy_handle = e;
            // An HTTP error such as 404 is still CURLE_OK, because the exchange itself worked; the
            // caller checks the response code. Every failure shares one code, with its reason in
            // the error buffer.
            e->message.data.result = e->status > 0 ? CURLE_OK : CURLE_COULDNT_CONNECT;
            return &e->message;
        }
    }
    return nullptr;
}

CURLMcode curl_multi_timeout(CURLM*, long* timeoutMs) {
    // The page's fetch() ends between loop turns: look again at the next one.
    if (timeoutMs) *timeoutMs = 20;
    return CURLM_OK;
}

CURLMcode curl_multi_poll(CURLM*, curl_waitfd*, unsigned int, int, int* ready) {
    // A request can only end once the program is back in the browser: waiting here would wait for nothing.
    if (ready) *ready = 0;
    return CURLM_OK;
}
}
