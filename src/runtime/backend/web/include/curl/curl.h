#pragma once
// The part of libcurl's easy and multi interfaces the analytics sender uses, for the web: a browser has
// no sockets, so the transfers go out through the page's fetch() (web/WebCurl.cpp and fetch.js) behind
// the same calls. Only what the sender uses is here; anything else fails to compile, by design.
#include <cstddef>

extern "C" {

typedef void CURL;
typedef void CURLM;

typedef enum {
    CURLE_OK = 0,
    CURLE_FAILED_INIT = 2,
    CURLE_COULDNT_CONNECT = 7,
    CURLE_WRITE_ERROR = 23,
    CURLE_OPERATION_TIMEDOUT = 28,
    CURLE_UNKNOWN_OPTION = 48
} CURLcode;
typedef enum { CURLM_OK = 0, CURLM_BAD_HANDLE = 1 } CURLMcode;
typedef enum { CURLMSG_NONE = 0, CURLMSG_DONE = 1 } CURLMSG;

typedef enum : int {
    CURLOPT_URL = 10002,
    CURLOPT_POST = 47,
    CURLOPT_POSTFIELDS = 10015,
    CURLOPT_POSTFIELDSIZE = 60,
    CURLOPT_HTTPHEADER = 10023,
    CURLOPT_USERAGENT = 10018,
    CURLOPT_WRITEFUNCTION = 20011,
    CURLOPT_ERRORBUFFER = 10010,
    CURLOPT_TIMEOUT_MS = 155,
    CURLOPT_CONNECTTIMEOUT_MS = 156,
    CURLOPT_NOSIGNAL = 99,
    CURLOPT_FOLLOWLOCATION = 52,
    CURLOPT_PROTOCOLS_STR = 10318,
    CURLOPT_WRITEDATA = 10001,
    CURLOPT_HEADERFUNCTION = 20079,
    CURLOPT_HEADERDATA = 10029,
    CURLOPT_BUFFERSIZE = 98,
} CURLoption;

typedef enum : int { CURLINFO_RESPONSE_CODE = 0x200002 } CURLINFO;

#define CURL_ERROR_SIZE 256
#define CURL_GLOBAL_DEFAULT 3L

struct curl_slist {
    char* data;
    struct curl_slist* next;
};

struct CURLMsg {
    CURLMSG msg;
    CURL* easy_handle;
    union {
        void* whatever;
        CURLcode result;
    } data;
};
typedef struct CURLMsg CURLMsg;

struct curl_waitfd;

// The URL reader, over the browser's own (new URL()).
typedef void CURLU;
typedef enum {
    CURLUE_OK = 0,
    CURLUE_MALFORMED_INPUT = 3,
    CURLUE_BAD_PORT_NUMBER = 4,
    CURLUE_NO_HOST = 14
} CURLUcode;
typedef enum { CURLUPART_URL = 0, CURLUPART_HOST = 5 } CURLUPart;
CURLU* curl_url(void);
void curl_url_cleanup(CURLU* handle);
CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags);
CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags);
const char* curl_url_strerror(CURLUcode code);
void curl_free(void* p);

CURLcode curl_global_init(long flags);

CURL* curl_easy_init(void);
void curl_easy_cleanup(CURL* handle);
CURLcode curl_easy_setopt(CURL* handle, int option, ...);  // a CURLoption
CURLcode curl_easy_getinfo(CURL* handle, int info, ...);   // a CURLINFO
const char* curl_easy_strerror(CURLcode code);

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text);
void curl_slist_free_all(struct curl_slist* list);

CURLM* curl_multi_init(void);
CURLMcode curl_multi_cleanup(CURLM* multi);
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy);
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy);
CURLMcode curl_multi_perform(CURLM* multi, int* running);
CURLMsg* curl_multi_info_read(CURLM* multi, int* left);
CURLMcode curl_multi_timeout(CURLM* multi, long* timeoutMs);
CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd* fds, unsigned int count, int timeoutMs,
                          int* ready);
}
