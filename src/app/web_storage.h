#pragma once
#include <functional>
#include <string>

namespace tumbix {

// The web build's data folder, kept in the browser's storage. openWebStorage mounts the storage at
// `folder`, copies what it holds in, and then calls `ready` from the browser's event loop; where
// the page has no storage (node), at once.
void openWebStorage(const std::string& folder, std::function<void()> ready);

// Copies the folder out to storage after a write: at most one copy in flight, at most one every
// 500 ms, a further copy when writes came in meanwhile, and at once when the page is hidden.
void syncWebStorage();

}  // namespace tumbix
