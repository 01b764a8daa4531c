#pragma once

#include <functional>
#include <memory>

// A service App hands out: the real implementation, made on first use, or a
// replacement a test put in its place.
template <class Service> class ReplaceableService {
public:
    explicit ReplaceableService(std::function<std::shared_ptr<Service>()> makeReal) : makeReal_(std::move(makeReal)) {}

    Service& get() const
    {
        if (replacement_)
            return *replacement_;
        if (!real_)
            real_ = makeReal_();
        return *real_;
    }
    // Null goes back to the real implementation.
    void replace(Service* replacement) { replacement_ = replacement; }

private:
    std::function<std::shared_ptr<Service>()> makeReal_;
    mutable std::shared_ptr<Service> real_; // shared: the header sees no complete Service
    Service* replacement_ = nullptr;
};
