#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace zelk {

// The class-level list of every object of a control class, in order of creation. Objects join in their
// constructor (so by raw pointer) and leave in their destructor; all() gives those owned by shared
// pointers, the only ones the display tree can hold.
template <class T>
class InstanceList {
  public:
    static void join(T* object) { list().push_back(object); }
    static void leave(T* object) {
        auto& l = list();
        l.erase(std::remove(l.begin(), l.end(), object), l.end());
    }
    static std::vector<std::shared_ptr<T>> all() {
        std::vector<std::shared_ptr<T>> out;
        for (T* object : list())
            if (auto owned = object->weak_from_this().lock())
                out.push_back(std::static_pointer_cast<T>(owned));
        return out;
    }

  private:
    // Never destroyed, so objects that die during program exit still find it.
    static std::vector<T*>& list() {
        static auto* objects = new std::vector<T*>();
        return *objects;
    }
};

}  // namespace zelk
