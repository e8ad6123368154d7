// Development content server: serves a folder over plain HTTP on 127.0.0.1 only.
//   contentserver [--root DIR] [--port N] [--site DIR]
// Defaults: the repository's assets/velmor/demo and port 8080 (the development
// settings' base URL). --site also serves the browser build's page (build/web) from the
// same origin, so the page's SDK downloads from the server that served it.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {
httplib::Server* g_server = nullptr;
void Stop(int) {
  if (g_server) g_server->stop();
}

const char* ContentType(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".html") return "text/html";
  if (ext == ".js") return "text/javascript";
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".webmanifest") return "application/manifest+json";
  if (ext == ".json") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".css") return "text/css";
  return "application/octet-stream";
}

// Whether an Accept-Encoding header takes gzip ("gzip;q=0" refuses it).
bool TakesGzip(const std::string& accept) {
  std::stringstream list(accept);
  for (std::string item; std::getline(list, item, ',');) {
    const auto semi = item.find(';');
    std::string name = item.substr(0, semi);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name != "gzip" && name != "*") continue;
    if (semi == std::string::npos) return true;
    const auto q = item.find("q=", semi);
    return q == std::string::npos || std::strtod(item.c_str() + q + 2, nullptr) > 0;
  }
  return false;
}

std::string HttpDate(std::time_t t) {
  char buf[64];
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

std::time_t ParseHttpDate(const std::string& text) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return end ? timegm(&tm) : -1;
}

std::time_t ModifiedAt(const std::filesystem::path& file) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(file, ec);
  if (ec) return 0;
  const auto sys = std::chrono::file_clock::to_sys(t);
  return std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
}

// The page's files: a precompressed X.gz beside X goes to a browser that takes gzip
// (web/compress.py writes them; the pictures and designs do not compress); the date
// answers a revalidation, so the service worker's copies of what the page has just
// downloaded cost no second download.
void ServeSite(const std::filesystem::path& site, const httplib::Request& req, httplib::Response& res) {
  std::string rel = req.path.substr(1);
  if (rel.empty() || rel.back() == '/') rel += "index.html";
  for (const auto& part : std::filesystem::path(rel))
    if (part == ".." || part == ".") {
      res.status = 400;
      return;
    }
  const std::filesystem::path file = site / rel;
  std::error_code ec;
  if (rel.find('\\') != std::string::npos || !std::filesystem::is_regular_file(file, ec)) {
    res.status = 404;
    return;
  }
  const std::time_t modified = ModifiedAt(file);
  res.set_header("Last-Modified", HttpDate(modified));
  res.set_header("Vary", "Accept-Encoding");
  if (req.has_header("If-Modified-Since")) {
    const std::time_t since = ParseHttpDate(req.get_header_value("If-Modified-Since"));
    if (since >= 0 && modified <= since) {
      res.status = 304;
      return;
    }
  }
  std::filesystem::path body = file;
  const std::filesystem::path gz = file.string() + ".gz";
  if (TakesGzip(req.get_header_value("Accept-Encoding")) && std::filesystem::is_regular_file(gz, ec) &&
      ModifiedAt(gz) >= modified) {
    body = gz;
    res.set_header("Content-Encoding", "gzip");
  }
  const auto size = std::filesystem::file_size(body, ec);
  auto in = std::make_shared<std::ifstream>(body, std::ios::binary);
  if (ec || !*in) {
    res.status = 500;
    return;
  }
  // Sent as it is, with its length: the library compresses a body it is handed whole,
  // which would wrap the .gz a second time.
  res.set_content_provider(static_cast<size_t>(size), ContentType(file),
                           [in](size_t offset, size_t length, httplib::DataSink& sink) {
                             std::vector<char> buf(std::min<size_t>(length, 1 << 16));
                             in->seekg(static_cast<std::streamoff>(offset));
                             in->read(buf.data(), static_cast<std::streamsize>(buf.size()));
                             if (in->gcount() <= 0) return false;
                             return sink.write(buf.data(), static_cast<size_t>(in->gcount()));
                           });
}
}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = std::filesystem::path(KLONDIKE_SOURCE_DIR) / "assets" / "velmor" / "demo";
  std::filesystem::path site;
  int port = 8080;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (arg == "--site" && i + 1 < argc) {
      site = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long value = std::strtol(argv[++i], &end, 10);
      if (!end || *end || value < 0 || value > 65535) {
        std::fprintf(stderr, "contentserver: bad port '%s'\n", argv[i]);
        return 2;
      }
      port = static_cast<int>(value);
    } else {
      std::fprintf(stderr, "usage: contentserver [--root DIR] [--port N] [--site DIR]\n");
      return 2;
    }
  }
  std::error_code ec;
  for (const std::filesystem::path* dir : {&root, &site}) {
    if (dir == &site && site.empty()) continue;  // no page to serve
    if (!std::filesystem::is_directory(*dir, ec)) {
      std::fprintf(stderr, "contentserver: '%s' is not a folder\n", dir->string().c_str());
      return 1;
    }
  }

  httplib::Server server;
  // The mount point refuses paths that climb out of the folder.
  if (!server.set_mount_point("/", root.string())) {
    std::fprintf(stderr, "contentserver: cannot serve '%s'\n", root.string().c_str());
    return 1;
  }
  if (!site.empty()) {
    // The page's threads share memory, which a browser allows only to a cross-origin
    // isolated page; and a new build must not be hidden by a cached old one.
    server.set_default_headers({{"Cross-Origin-Opener-Policy", "same-origin"},
                                {"Cross-Origin-Embedder-Policy", "require-corp"},
                                {"Cross-Origin-Resource-Policy", "same-origin"},
                                {"Cache-Control", "no-cache"}});
    // After the SDK's folder: what it does not hold comes from the page's.
    server.Get(R"(/.*)", [site](const httplib::Request& req, httplib::Response& res) { ServeSite(site, req, res); });
  }
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::printf("%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    std::fflush(stdout);
  });
  g_server = &server;
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);

  if (port == 0) port = server.bind_to_any_port("127.0.0.1");
  else if (!server.bind_to_port("127.0.0.1", port)) port = -1;
  if (port < 0) {
    std::fprintf(stderr, "contentserver: cannot listen on 127.0.0.1 (port in use?)\n");
    return 1;
  }
  std::printf("contentserver: serving %s on http://127.0.0.1:%d/\n", root.string().c_str(), port);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
