// Block pool of the document model: nodes, attributes and elements come in the hundreds of thousands
// per document, and one heap call each dominates loading.
#pragma once

#include <cstddef>

namespace XmlDetail {

// A block of n bytes, aligned to 16; throws std::bad_alloc as operator new does.
void* PoolAlloc(size_t n);
// Gives back a block of PoolAlloc; nullptr is ignored.
void PoolFree(void* p);

} // namespace XmlDetail
