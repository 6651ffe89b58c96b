// The program's allocations for zorbu_faulty: with ZORBU_FAIL_ALLOCATIONS=N, the Nth request
// to operator new and every one after it find no memory, as when memory is gone for good; the
// new-handler is called as the standard says, and a handler that returns is called again.
// With ZORBU_FAIL_ALLOCATIONS_FROM_SIZE=B, every request of B bytes or more finds no memory,
// as in an address space too small for one large block while small ones still fit.
// malloc itself is the system's (a sanitizer build keeps its own).
#include <cstdlib>
#include <new>

namespace {

long long failFrom = -1;     // -1 until read from the environment; 0: none fails
long long failFromSize = 0;  // 0: no request fails for its size
long long made = 0;

long long Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? 0 : std::atoll(value);
}

bool Fails(std::size_t size) {
    if (failFrom < 0) {
        failFrom = Setting("ZORBU_FAIL_ALLOCATIONS");
        failFromSize = Setting("ZORBU_FAIL_ALLOCATIONS_FROM_SIZE");
    }
    ++made;
    if (failFromSize > 0 && size >= static_cast<std::size_t>(failFromSize)) return true;
    return failFrom > 0 && made >= failFrom;
}

void* Allocate(std::size_t size) {
    for (;;) {
        if (!Fails(size)) {
            if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
