/*
 * Lets a plug-in write and read descriptors through opaque refs, which are the addresses of
 * objects the host owns in m_writers and m_readers. Each call looks its ref up in the list first
 * and fails if it is not there. A writer collects items until closing turns them into a handle; a
 * reader parses such a handle, OnGetKey steps through its items and OnGetString reads the one last
 * stepped to.
 */
#include "tools/filterhost/FilterHost.h"

#include <algorithm>

// The scripting descriptors a plug-in writes and reads through the host.

HostDescriptorWriter* FilterHost::FindWriter(WriteDescriptorRef writer) const
{
    // The ref is only compared by address, so a null or unknown one is simply not found and is not
    // dereferenced.
    for (const auto& owned : m_writers) {
        if (owned.get() == writer) {
            return owned.get();
        }
    }
    return nullptr;
}

HostDescriptorReader* FilterHost::FindReader(ReadDescriptorRef reader) const
{
    for (const auto& owned : m_readers) {
        if (owned.get() == reader) {
            return owned.get();
        }
    }
    return nullptr;
}

WriteDescriptorRef FilterHost::OnOpenWriteDescriptor()
{
    // The list holds pointers, so it can grow without moving the objects whose addresses were
    // handed out.
    m_writers.push_back(std::make_unique<HostDescriptorWriter>());
    return m_writers.back().get();
}

int16_t FilterHost::OnCloseWriteDescriptor(WriteDescriptorRef writer, HostHandle* newDescriptor)
{
    HostDescriptorWriter* found = FindWriter(writer);
    if (found == nullptr || newDescriptor == nullptr) {
        return kHostBadParameters;
    }
    // Serialized before the erase, which destroys the writer; the writer is gone even when no
    // handle could be made.
    const std::vector<uint8_t> bytes = found->descriptor.Serialize();
    *newDescriptor = m_handles.NewFromBytes(bytes.data(), bytes.size());
    std::erase_if(m_writers, [found](const auto& owned) { return owned.get() == found; });
    return *newDescriptor != nullptr ? kHostNoError : kHostMemoryFull;
}

int16_t FilterHost::OnPutString(WriteDescriptorRef writer, uint32_t key, const uint8_t* text)
{
    HostDescriptorWriter* found = FindWriter(writer);
    if (found == nullptr || text == nullptr) {
        return kHostBadParameters;
    }
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeText;
    // The first byte is the length: 3, 'a', 'b', 'c' stores the three letters.
    item.value.assign(text + 1, text + 1 + text[0]);
    found->descriptor.items.push_back(std::move(item));
    return kHostNoError;
}

ReadDescriptorRef FilterHost::OnOpenReadDescriptor(HostHandle descriptor, const uint32_t*)
{
    std::vector<uint8_t> bytes;
    if (descriptor == nullptr || !m_handles.Bytes(descriptor, bytes)) {
        return nullptr;
    }
    auto reader = std::make_unique<HostDescriptorReader>();
    if (!reader->descriptor.Parse(bytes)) {
        return nullptr;
    }
    m_readers.push_back(std::move(reader));
    return m_readers.back().get();
}

int16_t FilterHost::OnCloseReadDescriptor(ReadDescriptorRef reader)
{
    HostDescriptorReader* found = FindReader(reader);
    if (found == nullptr) {
        return kHostBadParameters;
    }
    std::erase_if(m_readers, [found](const auto& owned) { return owned.get() == found; });
    return kHostNoError;
}

uint8_t FilterHost::OnGetKey(ReadDescriptorRef reader, uint32_t* key, uint32_t* type, int32_t* flags)
{
    HostDescriptorReader* found = FindReader(reader);
    if (found == nullptr || found->next >= found->descriptor.items.size()) {
        return 0;
    }
    // current points into the item list while next moves on; with two items the calls return 1, 1
    // and then 0.
    found->current = &found->descriptor.items[found->next++];
    if (key != nullptr) {
        *key = found->current->key;
    }
    if (type != nullptr) {
        *type = found->current->type;
    }
    if (flags != nullptr) {
        *flags = 0;
    }
    return 1;
}

int16_t FilterHost::OnGetString(ReadDescriptorRef reader, uint8_t* text)
{
    HostDescriptorReader* found = FindReader(reader);
    if (found == nullptr || text == nullptr || found->current == nullptr || found->current->type != kDescTypeText) {
        return kHostBadParameters;
    }
    const std::vector<uint8_t>& value = found->current->value;
    // The length must fit in one byte, so a text of 300 bytes is cut to 255; the caller's buffer
    // needs room for up to 256.
    const size_t length = std::min<size_t>(value.size(), 255);
    text[0] = static_cast<uint8_t>(length);
    std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(length), text + 1);
    return kHostNoError;
}
