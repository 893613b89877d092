/*
 * Keeps one product record behind a mutex in a function-local static; a read copies it and a write
 * replaces it, each under that lock.
 */
#include "ProductInfo.h"

#include <mutex>

namespace vl
{

namespace
{
    struct Record
    {
        std::mutex mutex;
        ProductInfo info;
    };

    Record& record()
    {
        static Record r;
        return r;
    }
}

ProductInfo getProductInfo()
{
    auto& r = record();
    const std::lock_guard<std::mutex> lock (r.mutex);
    return r.info;
}

void setProductInfo (const ProductInfo& info)
{
    auto& r = record();
    const std::lock_guard<std::mutex> lock (r.mutex);
    r.info = info;
}

} // namespace vl
