// The lists of listeners a connection or data set keeps: each one once, removable at any time.
#pragma once

#include <algorithm>
#include <vector>

namespace tessaly::store {

template <typename T> void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T> void RemoveAll(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace tessaly::store
