// A liveness token: how code that calls out of an object tells afterwards
// whether the call deleted that object.
//
// An object whose callbacks, clients or peers may delete it holds a
// LifeToken member. Before such a call the code takes a watch; after it, it
// touches the object only when the watch says the object still lives:
//
//     auto alive = life.watch();
//     client->on_data(this);        // may delete this
//     if (!alive)
//         return;
//
// A copied object gets a token of its own, so a watch never confuses the
// original with its copy. end() lets a destructor declare the object dead
// before its members go, so that calls it makes while winding down are
// answered "gone". Watches may be asked on any thread; the token belongs to
// its object's thread.
#pragma once

#include <memory>

namespace Tev {

class LifeToken {
public:
    class Watch {
    public:
        Watch() = default;   // watches nothing: never alive
        explicit operator bool() const { return !flag.expired(); }

    private:
        friend class LifeToken;
        explicit Watch(const std::shared_ptr<const bool>& flag) : flag(flag) {}
        std::weak_ptr<const bool> flag;
    };

    LifeToken() : flag(std::make_shared<const bool>(true)) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }

    Watch watch() const { return Watch(flag); }
    // Every watch taken so far, and every later one, says "gone".
    void end() { flag.reset(); }

private:
    std::shared_ptr<const bool> flag;
};

} // namespace Tev
