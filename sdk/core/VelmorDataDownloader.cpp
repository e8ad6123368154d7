/*
 * Starts GET requests, remembers the ids still running and broadcasts each outcome, failed or not;
 * destruction cancels the rest because their callbacks capture this.
 */
#include "sdk/core/VelmorDataDownloader.h"

#include "sdk/core/LogText.h"
#include "sdk/core/Logger.h"

namespace velmor {

VelmorDataDownloader::~VelmorDataDownloader() {
  for (auto id : _pending) _http.Cancel(id);
}

void VelmorDataDownloader::Download(const std::string& dataId, const std::string& url) {
  Logger::Info("Downloading from: " + url);
  // The id is known only after Get returns, so the callback shares a heap cell that is filled in
  // afterwards.
  auto id = std::make_shared<engine::HttpRequestId>(0);
  *id = _http.Get(url, [this, dataId, id](const engine::HttpResponse& response) {
    _pending.erase(*id);
    DownloadedData data;
    data.DataId = dataId;
    if (!response.Ok) {
      Logger::Error("error occurred while downloading: " + LogExcerpt(response.Error));
    } else {
      data.Data = response.Body;
      data.Success = true;
    }
    OnDataDownloadCompleted.Invoke(data);
  });
  _pending.insert(*id);
}

}  // namespace velmor
