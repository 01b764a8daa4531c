#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// Wait-free queue for one producer thread and one consumer thread.
template <typename T, size_t Capacity> class SpscQueue {
public:
    bool push(const T& item)
    {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity)
            return false;
        items_[tail % Capacity] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // The oldest item, left in the queue; null when empty.
    T* peek()
    {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire))
            return nullptr;
        return &items_[head % Capacity];
    }

    // Consumer: the item `offset` places behind the oldest; null past the newest.
    T* peekAt(size_t offset)
    {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (tail_.load(std::memory_order_acquire) - head <= offset)
            return nullptr;
        return &items_[(head + offset) % Capacity];
    }

    void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    bool pop(T& item)
    {
        T* front = peek();
        if (!front)
            return false;
        item = *front;
        pop();
        return true;
    }

private:
    std::array<T, Capacity> items_{};
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};
