// ListOf: the foundation's doubly linked list of values with a cursor. Access
// by index walks from whichever of the first node, the last node and the
// node last sought is nearest, so reading the list in order costs one step
// per item.
#pragma once

#include "foundation/exceptions.h"
#include "foundation/int_types.h"

namespace Tev {

template <typename T>
class ListOf {
public:
    ListOf() = default;
    ListOf(const ListOf&) = delete;
    ListOf& operator=(const ListOf&) = delete;
    ~ListOf() { clear(); }

    uint4 size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    // Appends at the end; the new node becomes the cursor.
    void append(const T& value)
    {
        Node* node = new Node{value, last, nullptr};
        if (last)
            last->next = node;
        else
            first = node;
        last = node;
        cursor = node;
        cursor_index = count;
        ++count;
    }

    // Places the cursor on the node of the index; throws MsgExcept
    // "ListOf::seekToIndex: bounds error" at or beyond the count.
    void seekToIndex(uint4 index)
    {
        if (index >= count)
            throw MsgExcept("ListOf::seekToIndex: bounds error");
        if (!cursor) {
            cursor = first;
            cursor_index = 0;
        }
        uint4 from_first = index;
        uint4 from_last = count - index - 1;
        uint4 from_cursor = index > cursor_index ? index - cursor_index : cursor_index - index;
        if (from_first < from_last && from_first < from_cursor) {
            cursor = first;
            cursor_index = 0;
        } else if (from_last < from_first && from_last < from_cursor) {
            cursor = last;
            cursor_index = count - 1;
        }
        while (cursor_index < index) {
            cursor = cursor->next;
            ++cursor_index;
        }
        while (cursor_index > index) {
            cursor = cursor->prev;
            --cursor_index;
        }
    }

    T& operator[](uint4 index)
    {
        seekToIndex(index);
        return cursor->value;
    }

    // Deletes every node.
    void clear() noexcept
    {
        while (first) {
            Node* next = first->next;
            delete first;
            first = next;
        }
        last = nullptr;
        cursor = nullptr;
        cursor_index = 0;
        count = 0;
    }

private:
    struct Node {
        T value;
        Node* prev;
        Node* next;
    };

    Node* first = nullptr;
    Node* last = nullptr;
    Node* cursor = nullptr;
    uint4 cursor_index = 0;
    uint4 count = 0;
};

} // namespace Tev
