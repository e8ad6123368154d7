/*
 * Runs HTTP GET requests through one libcurl multi handle on the thread that calls Poll. Get sets
 * up an easy handle, files it under a fresh id and returns at once. Poll lets libcurl move the
 * transfers on, turns finished ones into responses and calls their completions last, when its own
 * records are up to date. A request that cannot be set up waits in a second list and reports its
 * error at the next Poll.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WakeUp.h"

namespace engine {

namespace {
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A reply larger than this is refused: content files are small, and a runaway or
// hostile server must not exhaust memory.
constexpr size_t kMaxBodyBytes = 32u << 20;

// libcurl treats any return other than the size it offered as a failure, so 0 ends the transfer. A
// body of exactly 33,554,432 bytes still passes; one byte more is refused before it is appended.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  if (body->size() + size * count > kMaxBodyBytes) return 0;  // aborts with CURLE_WRITE_ERROR
  body->append(data, size * count);
  return size * count;
}
}  // namespace

struct CurlHttpClient::Impl {
  // libcurl keeps raw pointers to body and error, so a Transfer stays at one heap address until
  // Remove has released its handle.
  struct Transfer {
    HttpRequestId id;
    CURL* easy;
    std::string body;
    char error[CURL_ERROR_SIZE] = {};
    Completion done;
  };

  CURLM* multi = nullptr;
  std::chrono::milliseconds timeout;
  HttpRequestId nextId = 1;
  std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
  // Requests that failed to start still complete from Poll, never inside Get.
  std::vector<std::pair<HttpRequestId, HttpResponse>> deferred;
  // Kept apart from deferred so that Cancel can erase a completion alone; Poll then skips the
  // response left without one.
  std::unordered_map<HttpRequestId, Completion> deferredDone;

  // The easy handle must leave the multi handle before it is cleaned up. The entry in transfers is
  // left for the caller to erase.
  void Remove(Transfer& t) {
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
  }
};

CurlHttpClient::CurlHttpClient(std::chrono::milliseconds timeout) : impl_(std::make_unique<Impl>()) {
  GlobalInitOnce();
  impl_->multi = curl_multi_init();
  impl_->timeout = timeout;
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& [id, t] : impl_->transfers) impl_->Remove(*t);
  curl_multi_cleanup(impl_->multi);
}

HttpRequestId CurlHttpClient::Get(const std::string& url, Completion done) {
  HttpRequestId id = impl_->nextId++;
  auto t = std::make_unique<Impl::Transfer>();
  t->id = id;
  t->done = std::move(done);
  t->easy = curl_easy_init();
  // A null multi handle from the constructor also ends up here, so the caller still gets an id and
  // hears of the failure through its completion.
  if (!t->easy || !impl_->multi) {
    HttpResponse r;
    r.Error = "could not create a transfer";
    impl_->deferred.emplace_back(id, r);
    impl_->deferredDone[id] = std::move(t->done);
    if (t->easy) curl_easy_cleanup(t->easy);
    return id;
  }
  curl_easy_setopt(t->easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(t->easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(t->easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(t->easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t->easy, CURLOPT_TIMEOUT_MS, static_cast<long>(impl_->timeout.count()));
  curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, &t->body);
  curl_easy_setopt(t->easy, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(t->easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
  curl_multi_add_handle(impl_->multi, t->easy);
  impl_->transfers.emplace(id, std::move(t));
  return id;
}

void CurlHttpClient::Cancel(HttpRequestId id) {
  auto it = impl_->transfers.find(id);
  if (it != impl_->transfers.end()) {
    impl_->Remove(*it->second);
    impl_->transfers.erase(it);
  }
  impl_->deferredDone.erase(id);
}

void CurlHttpClient::Poll(int waitMs) {
  // Deliver start failures first; a completion may start new requests, which wait
  // for the next Poll.
  auto deferred = std::move(impl_->deferred);
  impl_->deferred.clear();
  for (auto& [id, response] : deferred) {
    auto it = impl_->deferredDone.find(id);
    if (it == impl_->deferredDone.end()) continue;
    // Taken out of the map before the call, because the completion may call Get or Cancel and
    // change the map under the iterator.
    Completion done = std::move(it->second);
    impl_->deferredDone.erase(it);
    if (done) done(response);
  }
  if (impl_->transfers.empty()) return;

  int running = 0;
  if (waitMs > 0) curl_multi_poll(impl_->multi, nullptr, 0, waitMs, nullptr);
  curl_multi_perform(impl_->multi, &running);

  // Completions run after the loop, since they may call Get or Cancel, which alter the transfers
  // and handles still being read here.
  std::vector<std::pair<Completion, HttpResponse>> finished;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto id = static_cast<HttpRequestId>(reinterpret_cast<std::uintptr_t>(priv));
    auto it = impl_->transfers.find(id);
    if (it == impl_->transfers.end()) continue;
    Impl::Transfer& t = *it->second;
    HttpResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.Status);
    // Copied here because msg is no longer valid once Remove has detached the handle.
    CURLcode code = msg->data.result;
    if (code != CURLE_OK) {
      r.Error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
    } else if (r.Status >= 400) {
      // A 404 gives Ok false, Status 404 and the error "HTTP/1.1 404"; the reply's body is
      // dropped.
      r.Error = "HTTP/1.1 " + std::to_string(r.Status);
    } else {
      r.Ok = true;
      r.Body = std::move(t.body);
    }
    finished.emplace_back(std::move(t.done), std::move(r));
    impl_->Remove(t);
    impl_->transfers.erase(it);
  }
  for (auto& [done, response] : finished) {
    if (done) done(response);
  }
  // Transfers in flight are polled every frame, as before the loop learned to sleep.
  if (PendingCount() > 0) WakeUp::NextTick();
}

std::size_t CurlHttpClient::PendingCount() const {
  return impl_->transfers.size() + impl_->deferredDone.size();
}

}  // namespace engine
