// Reference-counted ownership.
//
// SharedPtr<T> is three words: the object, a heap count and a heap lock that
// guards the count, so copies may be made and dropped on any thread. Every
// SharedPtr owns a count and a lock, even an empty one. The last holder
// deletes the object while holding the count lock; the lock order is thus:
// shared-pointer lock first, then whatever the object's destructor takes.
// CountedPtr<T> is the same without the lock, for objects that stay on one
// thread. Dereferencing an empty pointer throws SharedPtrException<T>.
#pragma once

#include "foundation/critical_section.h"
#include "foundation/int_types.h"
#include "platform/type_name.h"

#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>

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

template <typename T>
class SharedPtr {
public:
    using element_type = T;

    // Takes ownership of object; when the count or lock cannot be allocated
    // the object is deleted and std::bad_alloc propagates.
    SharedPtr(T* object = nullptr) : object(object), count(nullptr), lock(nullptr)
    {
        try {
            count = new int4(1);
            lock = new Win32::Win32CriticalSection;
        } catch (...) {
            delete count;
            delete object;
            throw;
        }
    }

    SharedPtr(const SharedPtr& other) : object(other.object)
    {
        LockGuard guard(*other.lock);
        lock = other.lock;
        count = other.count;
        ++*count;
    }

    // From a pointer to a related class. Up-casts always succeed; a down-cast
    // checks the object's dynamic type and throws std::bad_cast when it is not
    // of the target class.
    template <typename U>
    SharedPtr(const SharedPtr<U>& other)
    {
        U* source = other.get();
        T* target;
        if constexpr (std::is_convertible_v<U*, T*>)
            target = source;
        else
            target = dynamic_cast<T*>(source);
        if (source != nullptr && target == nullptr)
            throw std::bad_cast();
        object = target;
        LockGuard guard(*other.lock);
        lock = other.lock;
        count = other.count;
        ++*count;
    }

    ~SharedPtr() { release(); }

    SharedPtr& operator=(const SharedPtr& other)
    {
        if (object == other.object)
            return *this;
        // The new reference is taken before the old one is dropped: other may
        // live inside the object that dropping deletes (p = p->next).
        T* new_object;
        int4* new_count;
        Win32::Win32CriticalSection* new_lock;
        {
            LockGuard guard(*other.lock);
            new_lock = other.lock;
            new_object = other.object;
            new_count = other.count;
            ++*new_count;
        }
        release();
        object = new_object;
        count = new_count;
        lock = new_lock;
        return *this;
    }

    // Holds p instead of the current object: the last holder deletes the old
    // object and keeps its count and lock; a shared one detaches with a count
    // and lock of its own. On std::bad_alloc nothing changes and p is deleted.
    void bind(T* p)
    {
        if (p == object)
            return;
        Win32::Win32CriticalSection* old_lock = lock;
        old_lock->lock();
        if (*count != 0 && *count != 1) {
            int4* own_count = nullptr;
            Win32::Win32CriticalSection* own_lock = nullptr;
            try {
                own_count = new int4(1);
                own_lock = new Win32::Win32CriticalSection;
            } catch (...) {
                old_lock->unlock();
                delete own_count;
                delete p;
                throw;
            }
            --*count;
            old_lock->unlock();
            count = own_count;
            lock = own_lock;
            object = p;
            return;
        }
        delete object;
        old_lock->unlock();
        *count = 1;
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

    // Number of holders of the object (tests and diagnostics).
    int4 use_count() const
    {
        LockGuard guard(*lock);
        return *count;
    }
    const Win32::Win32CriticalSection* lock_identity() const noexcept { return lock; }

    template <typename U>
    bool operator==(const SharedPtr<U>& other) const noexcept { return object == other.get(); }
    bool operator==(const T* other) const noexcept { return object == other; }

private:
    template <typename U>
    friend class SharedPtr;

    void release()
    {
        if (lock == nullptr)
            return;
        lock->lock();
        if (*count != 0 && --*count != 0) {
            lock->unlock();
            return;
        }
        delete object;
        delete count;
        lock->unlock();
        delete lock;
        object = nullptr;
        count = nullptr;
        lock = nullptr;
    }

    T* object;
    int4* count;
    Win32::Win32CriticalSection* lock;
};

// As SharedPtr, without the lock: all copies stay on one thread.
template <typename T>
class CountedPtr {
public:
    using element_type = T;

    CountedPtr(T* object = nullptr) : object(object), count(nullptr)
    {
        try {
            count = new int4(1);
        } catch (...) {
            delete object;
            throw;
        }
    }
    CountedPtr(const CountedPtr& other) : object(other.object), count(other.count) { ++*count; }

    template <typename U>
    CountedPtr(const CountedPtr<U>& other)
    {
        U* source = other.get();
        T* target;
        if constexpr (std::is_convertible_v<U*, T*>)
            target = source;
        else
            target = dynamic_cast<T*>(source);
        if (source != nullptr && target == nullptr)
            throw std::bad_cast();
        object = target;
        count = other.count;
        ++*count;
    }

    ~CountedPtr() { release(); }

    // Shares other's object as a T without the run-time check of the
    // converting constructor, for callers that know the object's class
    // (a hot path that cannot afford a dynamic_cast).
    template <typename U>
    static CountedPtr static_from(const CountedPtr<U>& other)
    {
        return CountedPtr(static_cast<T*>(other.object), other.count);
    }

    CountedPtr& operator=(const CountedPtr& other)
    {
        if (object == other.object)
            return *this;
        // As SharedPtr: other may live inside the object that is dropped.
        T* new_object = other.object;
        int4* new_count = other.count;
        ++*new_count;
        release();
        object = new_object;
        count = new_count;
        return *this;
    }

    void bind(T* p)
    {
        if (p == object)
            return;
        if (*count != 0 && *count != 1) {
            int4* own_count;
            try {
                own_count = new int4(1);
            } catch (...) {
                delete p;
                throw;
            }
            --*count;
            count = own_count;
            object = p;
            return;
        }
        delete object;
        *count = 1;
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
    int4 use_count() const noexcept { return *count; }

    template <typename U>
    bool operator==(const CountedPtr<U>& other) const noexcept { return object == other.get(); }

private:
    template <typename U>
    friend class CountedPtr;

    // Joins the holders of an existing count.
    CountedPtr(T* object, int4* count) : object(object), count(count) { ++*count; }

    void release()
    {
        if (count == nullptr)
            return;
        if (*count != 0 && --*count != 0)
            return;
        delete object;
        delete count;
        object = nullptr;
        count = nullptr;
    }

    T* object;
    int4* count;
};

} // namespace Tev
