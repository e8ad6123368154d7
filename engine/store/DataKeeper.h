#pragma once
#include <filesystem>
#include <functional>

namespace engine::keeper {

// The data folder as it outlives this run. On the desktop the folder is on the disk and a
// finished write is kept already. In a browser the folder lives in the page's memory and
// the page copies each finished write into the browser's storage (IndexedDB); a browser
// may refuse that storage (private mode, no space), and the folder then lasts only as
// long as the page.

// A write to `file` has finished: carry it to lasting storage as soon as possible.
void Written(const std::filesystem::path& file);
// True once the browser has refused to keep the folder this run.
bool Refused();

// `refused` runs when the browser refuses the storage while the game runs (at most once
// for each listener). Main thread only.
using ListenerId = int;
ListenerId AddRefusedListener(std::function<void()> refused);
void RemoveRefusedListener(ListenerId id);

}  // namespace engine::keeper
