// The browser build's HTTP client: the same contract as the desktop one (completions only
// from Poll, the same time-out and size limit, http and https only), over the browser's
// fetch. The class keeps the desktop name so that its users need no change.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

namespace engine {

namespace {
// As on the desktop: content files are small, and a runaway server must not exhaust memory.
constexpr std::uint64_t kMaxBodyBytes = 32u << 20;

// This emscripten's close does not stop the browser's request, whose handlers would then
// write into the freed transfer: they are taken off and the request stopped first.
EM_JS(void, StopBrowserRequest, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (!xhr) return;
  xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
  xhr.abort();
});

// The browser's request throws on an address it cannot parse, which would stop the
// game: such an address is refused before it, as curl refuses it.
EM_JS(int, BrowserParsesUrl, (const char* url), {
  try {
    new URL(UTF8ToString(url));
    return 1;
  } catch (e) {
    return 0;
  }
});

bool IsHttpUrl(const std::string& url) {
  auto starts = [&](const char* p) { return url.size() >= std::strlen(p) && strncasecmp(url.c_str(), p, std::strlen(p)) == 0; };
  return starts("http://") || starts("https://");
}
}  // namespace

struct CurlHttpClient::Impl {
  struct Pending {
    Impl* owner;  // null once cancelled or when the client is gone
    HttpRequestId id;
  };
  struct Transfer {
    emscripten_fetch_t* fetch = nullptr;
    Pending* pending = nullptr;
    Completion done;
  };

  std::chrono::milliseconds timeout;
  HttpRequestId nextId = 1;
  std::unordered_map<HttpRequestId, Transfer> transfers;
  std::vector<std::pair<HttpRequestId, HttpResponse>> finished;  // delivered by Poll
  std::unordered_map<HttpRequestId, Completion> finishedDone;

  // Ends a transfer the browser may still be running; its handlers are never called again.
  static void Close(Transfer& t) {
    t.pending->owner = nullptr;
    if (t.fetch) {
      StopBrowserRequest(t.fetch->id);
      emscripten_fetch_close(t.fetch);
    }
    delete t.pending;
  }

  void Finish(HttpRequestId id, HttpResponse r) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    Transfer t = std::move(it->second);
    transfers.erase(it);
    finishedDone[id] = std::move(t.done);
    finished.emplace_back(id, std::move(r));
    Close(t);
  }

  static void OnSuccess(emscripten_fetch_t* f) {
    auto* p = static_cast<Pending*>(f->userData);
    if (!p->owner) return;
    HttpResponse r;
    r.Status = f->status;
    if (f->numBytes > kMaxBodyBytes) {
      r.Error = "reply larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else {
      r.Ok = true;
      r.Body.assign(f->data, static_cast<std::size_t>(f->numBytes));
    }
    p->owner->Finish(p->id, std::move(r));
  }

  static void OnError(emscripten_fetch_t* f) {
    auto* p = static_cast<Pending*>(f->userData);
    if (!p->owner) return;
    HttpResponse r;
    r.Status = f->status;
    // Without a status the browser had no reply at all (no server, a refusal, the time-out):
    // its status text is then not the server's.
    if (f->status >= 400)
      r.Error = "HTTP/1.1 " + std::to_string(f->status);
    else if (f->status == 0 || !f->statusText[0])
      r.Error = "no reply (network error or time-out)";
    else
      r.Error = "HTTP/1.1 " + std::to_string(f->status) + " " + f->statusText;
    p->owner->Finish(p->id, std::move(r));
  }

  static void OnProgress(emscripten_fetch_t* f) {
    auto* p = static_cast<Pending*>(f->userData);
    if (!p->owner) return;
    if (f->dataOffset + f->numBytes <= kMaxBodyBytes && f->totalBytes <= kMaxBodyBytes) return;
    HttpResponse r;
    r.Status = f->status;
    r.Error = "reply larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    p->owner->Finish(p->id, std::move(r));
  }
};

CurlHttpClient::CurlHttpClient(std::chrono::milliseconds timeout) : impl_(std::make_unique<Impl>()) {
  impl_->timeout = timeout;
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& [id, t] : impl_->transfers) Impl::Close(t);
}

HttpRequestId CurlHttpClient::Get(const std::string& url, Completion done) {
  HttpRequestId id = impl_->nextId++;
  const bool http = IsHttpUrl(url);
  if (!http || !BrowserParsesUrl(url.c_str())) {
    HttpResponse r;
    r.Error = http ? "malformed address" : "only http and https addresses are fetched";
    impl_->finished.emplace_back(id, r);
    impl_->finishedDone[id] = std::move(done);
    return id;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  // REPLACE: straight to the network. Without it the runtime first looks in a cache of its
  // own in the browser's storage, which this client never fills, and leaves that miss's
  // "Not Found" as the text of a reply that never came.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(impl_->timeout.count());
  attr.onsuccess = &Impl::OnSuccess;
  attr.onerror = &Impl::OnError;
  attr.onprogress = &Impl::OnProgress;
  auto* pending = new Impl::Pending{impl_.get(), id};
  attr.userData = pending;
  // The browser calls the handlers later, from its own loop, never from inside the call.
  Impl::Transfer& t = impl_->transfers[id];
  t.pending = pending;
  t.done = std::move(done);
  t.fetch = emscripten_fetch(&attr, url.c_str());
  return id;
}

void CurlHttpClient::Cancel(HttpRequestId id) {
  auto it = impl_->transfers.find(id);
  if (it != impl_->transfers.end()) {
    Impl::Close(it->second);
    impl_->transfers.erase(it);
  }
  impl_->finishedDone.erase(id);
}

void CurlHttpClient::Poll(int /*waitMs*/) {
  // The browser runs the transfers between frames; this only delivers the finished ones.
  // A completion may start new requests, which finish at a later Poll.
  auto finished = std::move(impl_->finished);
  impl_->finished.clear();
  for (auto& [id, response] : finished) {
    auto it = impl_->finishedDone.find(id);
    if (it == impl_->finishedDone.end()) continue;
    Completion done = std::move(it->second);
    impl_->finishedDone.erase(it);
    if (done) done(response);
  }
}

std::size_t CurlHttpClient::PendingCount() const { return impl_->transfers.size() + impl_->finishedDone.size(); }

}  // namespace engine
