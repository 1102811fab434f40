#include "engine/platform/AdvertisingService.h"

#include <utility>

namespace engine {

namespace {

// Never destroyed: a service is an engine system, and the engine's own tables may be gone by the
// time static objects die at exit.
std::unique_ptr<AdvertisingService>& Installed() {
    static auto* service = new std::unique_ptr<AdvertisingService>();
    return *service;
}

}  // namespace

AdvertisingService* AdvertisingService::Instance() { return Installed().get(); }

void AdvertisingService::Install(std::unique_ptr<AdvertisingService> service) { Installed() = std::move(service); }

void AdvertisingService::MarkInitialized(std::string_view id) {
    initialized = true;
    applicationId = std::string(id);
}

void AdvertisingService::ResetState() {
    const std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
    initialized = false;
    applicationId.clear();
}

void AdvertisingService::Post(std::function<void()> event) {
    const std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(event));
}

void AdvertisingService::DeliverEvents() {
    std::vector<std::function<void()>> delivering;
    {
        const std::lock_guard<std::mutex> lock(queueMutex);
        delivering.swap(queue);
    }
    for (auto& event : delivering) event();
}

int AdvertisingService::PendingEvents() const {
    const std::lock_guard<std::mutex> lock(queueMutex);
    return static_cast<int>(queue.size());
}

}  // namespace engine
