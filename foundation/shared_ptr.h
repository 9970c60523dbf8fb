// Reference-counted ownership.
//
// SharedPtr<T> holds the object and a control block on the heap with the
// count, which is atomic, so copies may be made and dropped on any thread.
// Every constructed SharedPtr owns a count, even an empty one (a moved-from
// pointer alone owns none, and counts 0). The last holder deletes the
// object; no lock is held while it does, so its destructor may take any.
// CountedPtr<T> is the same with a plain count, for objects that stay on one
// thread: both are one class template with the count as a policy.
// Dereferencing an empty pointer throws SharedPtrException<T>. A raw pointer
// becomes owned only by saying so (the constructor is explicit). make()
// builds the object inside its count's allocation: one allocation instead
// of two, for objects made by the hundred thousand (the nodes of a tree);
// make_with_room() adds room for the object's own use to it.
#pragma once

#include "foundation/int_types.h"
#include "platform/type_name.h"

#include <cstddef>
#include <cstring>
#include <atomic>
#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Tev {

// "attempt to reference null pointer of type " and the pointee's kind and
// qualified name, cut at 255 characters. The text lives in the object; the
// type's name is made once per type and kept for the life of the process.
template <typename T>
class SharedPtrException : public std::exception {
public:
    SharedPtrException() : length(0)
    {
        static const std::string* const type_name = new std::string(Platform::type_display_name<T>());
        append("attempt to reference null pointer of type ");
        append(type_name->c_str());
        text[length] = 0;
    }
    SharedPtrException(const SharedPtrException& other) : std::exception(other), length(other.length)
    {
        std::memcpy(text, other.text, sizeof text);
    }
    ~SharedPtrException() override = default;

    const char* what() const noexcept override { return text; }

private:
    void append(const char* s)
    {
        for (; *s && length < 255; ++s)
            text[length++] = *s;
    }

    char text[256];
    uint4 length;
};

namespace SharedPtrHelpers {

// What every control block knows beside its count: whether make() built the
// object in the block's own memory, so that the object is destroyed in place
// and its memory goes with the block's.
class BlockStorage {
public:
    bool holds_object() const noexcept { return object_inside; }
    void set_holds_object() noexcept { object_inside = true; }

private:
    bool object_inside = false;
};

// The count policies, each the whole control block: SharedPtr's count is
// atomic, CountedPtr's plain. A new block counts one holder. drop() tells
// the holder that lets go whether it was the last.
class AtomicCount : public BlockStorage {
public:
    void add() noexcept { count.fetch_add(1, std::memory_order_relaxed); }
    // Release and acquire, so that whatever the other holders did to the
    // object happens before the last one deletes it.
    bool drop() noexcept { return count.fetch_sub(1, std::memory_order_acq_rel) <= 1; }
    int4 value() const noexcept { return count.load(std::memory_order_acquire); }
    // Only for the one holder of the block.
    void reset() noexcept { count.store(1, std::memory_order_relaxed); }

private:
    std::atomic<int4> count{1};
};

class PlainCount : public BlockStorage {
public:
    void add() noexcept { ++count; }
    bool drop() noexcept { return --count <= 0; }
    int4 value() const noexcept { return count; }
    void reset() noexcept { count = 1; }

private:
    int4 count = 1;
};

} // namespace SharedPtrHelpers

template <typename T, typename Count>
class CountingPtr {
public:
    using element_type = T;
    using Block = Count;

    // Empty, with a count of 1 of its own.
    CountingPtr() : object(nullptr), block(new Block) {}
    CountingPtr(std::nullptr_t) : CountingPtr() {}
    // Takes ownership of object; when the control block cannot be allocated
    // the object is deleted and std::bad_alloc propagates.
    explicit CountingPtr(T* object) : object(object), block(nullptr)
    {
        try {
            block = new Block;
        } catch (...) {
            delete object;
            throw;
        }
    }

    // Builds a T from args inside the count's own allocation: one allocation
    // for both. What T's constructor throws propagates and the memory is
    // freed. Such an object is destroyed in place when its last holder lets
    // go; bind() gives its holder a new count of its own.
    template <typename... Args>
    static CountingPtr make(Args&&... args)
    {
        return build(0, [&](void* place, void*) { return ::new (place) T(std::forward<Args>(args)...); });
    }
    // As make(), with room_size bytes more behind the object (aligned for any
    // type) for the object's own use; they go with it. The constructor gets
    // their address and room_size before args.
    template <typename... Args>
    static CountingPtr make_with_room(std::size_t room_size, Args&&... args)
    {
        return build(room_size, [&](void* place, void* room) {
            return ::new (place) T(room, room_size, std::forward<Args>(args)...);
        });
    }

    CountingPtr(const CountingPtr& other) : object(other.object), block(other.join()) {}
    CountingPtr(CountingPtr&& other) noexcept : object(other.object), block(other.block)
    {
        other.object = nullptr;
        other.block = nullptr;
    }

    // From a pointer to a related class. Up-casts always succeed; a down-cast
    // checks the object's dynamic type and throws std::bad_cast when it is not
    // of the target class (the source keeps its reference).
    template <typename U>
    CountingPtr(const CountingPtr<U, Count>& other) : object(cast_from(other.get())), block(other.join())
    {
    }
    template <typename U>
    CountingPtr(CountingPtr<U, Count>&& other) : object(cast_from(other.get())), block(other.block)
    {
        other.object = nullptr;
        other.block = nullptr;
    }

    ~CountingPtr() { release(); }

    // Nothing when both hold the same object (two empty pointers count as
    // the same). The new reference is taken before the old one is dropped:
    // other may live inside the object that dropping deletes (p = p->next).
    CountingPtr& operator=(const CountingPtr& other)
    {
        if (object == other.object)
            return *this;
        Block* new_block = other.join();
        T* new_object = other.object;
        release();
        object = new_object;
        block = new_block;
        return *this;
    }
    CountingPtr& operator=(CountingPtr&& other) noexcept
    {
        if (this == &other)
            return *this;
        T* new_object = std::exchange(other.object, nullptr);
        Block* new_block = std::exchange(other.block, nullptr);
        release();
        object = new_object;
        block = new_block;
        return *this;
    }

    // Holds p instead of the current object: the last holder deletes the old
    // object and keeps its count; a shared one detaches with a count of its
    // own. On std::bad_alloc nothing changes and p is deleted.
    void bind(T* p)
    {
        if (p == object && block != nullptr)
            return;
        if (block == nullptr) {
            *this = CountingPtr(p);
            return;
        }
        // An object that lives in its count's memory cannot leave it.
        if (block->value() > 1 || block->holds_object()) {
            Block* own_block = nullptr;
            try {
                own_block = new Block;
            } catch (...) {
                delete p;
                throw;
            }
            // The other holders may have let go meanwhile: then this was the
            // last one after all (and release() deletes the object).
            release();
            block = own_block;
            object = p;
            return;
        }
        delete object;
        block->reset();
        object = p;
    }

    void clear()
    {
        if (object != nullptr)
            bind(nullptr);
    }

    T* operator->() const
    {
        if (object == nullptr)
            throw SharedPtrException<T>();
        return object;
    }
    T& operator*() const
    {
        if (object == nullptr)
            throw SharedPtrException<T>();
        return *object;
    }

    T* get() const noexcept { return object; }
    T* get_rep() const noexcept { return object; }
    bool is_null() const noexcept { return object == nullptr; }
    explicit operator bool() const noexcept { return object != nullptr; }

    // Number of holders of the object (tests and diagnostics); 0 for a
    // moved-from pointer.
    int4 use_count() const noexcept { return block == nullptr ? 0 : block->value(); }
    // Which count the pointer shares: pointers that share one have the same.
    const void* count_identity() const noexcept { return block; }

    // Shares other's object as a T without the run-time check of the
    // converting constructor, for callers that know the object's class
    // (a hot path that cannot afford a dynamic_cast).
    template <typename U>
    static CountingPtr static_from(const CountingPtr<U, Count>& other)
    {
        CountingPtr shared(nullptr, nullptr);
        shared.object = static_cast<T*>(other.object);
        shared.block = other.join();
        return shared;
    }

    template <typename U>
    bool operator==(const CountingPtr<U, Count>& other) const noexcept { return object == other.get(); }
    bool operator==(const T* other) const noexcept { return object == other; }

private:
    template <typename U, typename L>
    friend class CountingPtr;

    // Owns nothing yet (static_from and build fill it in).
    CountingPtr(std::nullptr_t, std::nullptr_t) : object(nullptr), block(nullptr) {}

    template <typename U>
    static T* cast_from(U* source)
    {
        T* target;
        if constexpr (std::is_convertible_v<U*, T*>)
            target = source;
        else
            target = dynamic_cast<T*>(source);
        if (source != nullptr && target == nullptr)
            throw std::bad_cast();
        return target;
    }

    // A further holder of this block.
    Block* join() const noexcept
    {
        if (block != nullptr)
            block->add();
        return block;
    }

    void release()
    {
        if (block == nullptr || !block->drop())
            return;
        if (block->holds_object()) {
            // Through T's destructor, virtual where T is a base, as delete.
            object->~T();
            block->~Block();
            ::operator delete(static_cast<void*>(block));
        } else {
            delete object;
            delete block;
        }
        object = nullptr;
        block = nullptr;
    }

    template <typename Construct>
    static CountingPtr build(std::size_t room_size, Construct construct)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "make() takes memory of the default alignment");
        void* memory = ::operator new(room_offset + room_size);
        Block* joint = ::new (memory) Block;
        joint->set_holds_object();
        CountingPtr made(nullptr, nullptr);
        try {
            made.object = construct(static_cast<char*>(memory) + object_offset, static_cast<char*>(memory) + room_offset);
        } catch (...) {
            joint->~Block();
            ::operator delete(memory);
            throw;
        }
        made.block = joint;
        return made;
    }

    // Where make() puts the object behind the count, and the room behind it.
    static constexpr std::size_t room_alignment = alignof(std::max_align_t);
    static constexpr std::size_t object_offset = (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);
    static constexpr std::size_t room_offset =
        (object_offset + sizeof(T) + room_alignment - 1) / room_alignment * room_alignment;

    T* object;
    Block* block;
};

// Shared between threads: the count is atomic.
template <typename T>
using SharedPtr = CountingPtr<T, SharedPtrHelpers::AtomicCount>;
// Kept on one thread: a plain count.
template <typename T>
using CountedPtr = CountingPtr<T, SharedPtrHelpers::PlainCount>;

} // namespace Tev
