// Development content server: serves a folder over plain HTTP on 127.0.0.1 only.
//   contentserver [--root DIR] [--port N] [--site DIR]
// Defaults: the repository's assets/velmor/demo and port 8080 (the development
// settings' base URL). --site also serves the browser build's page (build/web) from the
// same origin, so the page's SDK downloads from the server that served it.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
httplib::Server* g_server = nullptr;
void Stop(int) {
  if (g_server) g_server->stop();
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
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    server.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    server.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    if (!server.set_mount_point("/", site.string())) {
      std::fprintf(stderr, "contentserver: cannot serve '%s'\n", site.string().c_str());
      return 1;
    }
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
