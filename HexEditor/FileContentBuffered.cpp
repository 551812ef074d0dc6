/*
 * Holds the whole file in one vector and turns each edit into a record that keeps the bytes it
 * replaces and the bytes it brings, working on that vector directly. ReadFile sizes and fills the
 * buffer and drops the history. The Build methods clip the range and capture the bytes, and Apply
 * and Revert splice the vector at the record's position. WriteFile hands the whole buffer to the
 * file writer and marks the content saved.
 */
#include "FileContentBuffered.h"

#include "PosixFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>

bool FileContentBuffered::ReadFile(const wxString& path)
{
    PosixFile file;
    if (!file.Open(path, O_RDONLY))
        return false;
    const std::int64_t length = file.Length();
    if (length < 0)
        return false;
    m_Buffer.assign(static_cast<std::size_t>(length), 0);
    ClearHistory();
    RememberOwnFile(path, &file);
    if (m_Buffer.empty())
        return true;
    return file.ReadAt(m_Buffer.data(), 0, m_Buffer.size()) == m_Buffer.size();
}

bool FileContentBuffered::WriteFile(const wxString& path)
{
    const bool own = IsOwnFile(path);
    bool changed = false;
    if (own && !ConfirmOverwrite(changed))
        return false;
    // No reopened file is asked for: the buffer, not the file on disk, stays the source of every
    // later read.
    const FileWriter::Result result = FileWriter::Replace(path, m_Buffer.data(), m_Buffer.size(), WriteOptions());
    if (!Report(result, own ? WriteRoute::Save : WriteRoute::Export))
        return false;
    MarkSaved();
    if (own)
        RememberOwnFile(path);
    return true;
}

FileContentBase::OffsetT FileContentBuffered::Read(void* buffer, OffsetT position, OffsetT length)
{
    const OffsetT count = CutLength(position, length);
    if (count)
        std::memcpy(buffer, m_Buffer.data() + position, count);
    return count;
}

FileContentBase::OffsetT FileContentBuffered::CutLength(OffsetT position, OffsetT length) const
{
    // A position at or past the end gives 0, which also keeps the subtraction below from wrapping;
    // with 10 bytes, position 8 and length 5 give 2.
    if (position >= m_Buffer.size())
        return 0;
    return std::min<OffsetT>(length, m_Buffer.size() - position);
}

std::unique_ptr<FileContentBuffered::IntModificationData> FileContentBuffered::RecordReplacing(
    ModificationKind kind, OffsetT position, OffsetT& length)
{
    // The caller's length is cut here, so a change takes exactly as many new bytes as old ones and
    // never grows the buffer.
    length = CutLength(position, length);
    if (!length)
        return nullptr;
    auto record = std::make_unique<IntModificationData>(m_Buffer, kind, position);
    const char* old = m_Buffer.data() + position;
    record->m_OldData.assign(old, old + length);
    return record;
}

std::unique_ptr<FileContentBase::ModificationData> FileContentBuffered::BuildChangeModification(
    OffsetT position, OffsetT length, const void* data)
{
    auto record = RecordReplacing(MODIFY_CHANGE, position, length);
    if (record)
        record->m_NewData = BytesOrZeros(data, length);
    return record;
}

std::unique_ptr<FileContentBase::ModificationData> FileContentBuffered::BuildAddModification(
    OffsetT position, OffsetT length, const void* data)
{
    // An insertion past the end would leave a gap: it goes at the end.
    position = std::min<OffsetT>(position, m_Buffer.size());
    auto record = std::make_unique<IntModificationData>(m_Buffer, MODIFY_ADD, position);
    record->m_NewData = BytesOrZeros(data, length);
    return record;
}

std::unique_ptr<FileContentBase::ModificationData> FileContentBuffered::BuildRemoveModification(
    OffsetT position, OffsetT length)
{
    return RecordReplacing(MODIFY_REMOVE, position, length);
}

void FileContentBuffered::IntModificationData::Apply()
{
    // The stored position holds because records are applied and reverted in list order, so the
    // bytes before it are as they were when the record was built.
    auto at = m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_Position);
    switch (m_Kind) {
    case MODIFY_CHANGE:
        std::copy(m_NewData.begin(), m_NewData.end(), at);
        break;
    case MODIFY_ADD:
        m_Buffer.insert(at, m_NewData.begin(), m_NewData.end());
        break;
    case MODIFY_REMOVE:
        // A removal erases exactly the bytes it saved: 3 saved bytes at position 5 erase [5, 8).
        m_Buffer.erase(at, at + static_cast<std::ptrdiff_t>(m_OldData.size()));
        break;
    }
}

void FileContentBuffered::IntModificationData::Revert()
{
    auto at = m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_Position);
    switch (m_Kind) {
    case MODIFY_CHANGE:
        std::copy(m_OldData.begin(), m_OldData.end(), at);
        break;
    case MODIFY_ADD:
        m_Buffer.erase(at, at + static_cast<std::ptrdiff_t>(m_NewData.size()));
        break;
    case MODIFY_REMOVE:
        m_Buffer.insert(at, m_OldData.begin(), m_OldData.end());
        break;
    }
}

FileContentBase::OffsetT FileContentBuffered::IntModificationData::GetLength() const
{
    // Change and remove records hold old bytes, and an add record holds only new ones, so an add
    // of 4 bytes reports 4.
    return m_OldData.empty() ? m_NewData.size() : m_OldData.size();
}
