#include "FileContentDisk.h"

#include "ThrottledProgress.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::size_t kMemoryPiece = 1024 * 1024;
constexpr std::size_t kCopyPiece = 1024 * 1024;
// In-kernel copies go in larger pieces: fewer calls, same progress steps.
constexpr std::size_t kRangePiece = 16 * 1024 * 1024;
constexpr int kProgressMax = 10000;

class SaveProgress
{
public:
    SaveProgress(FileContentHost& host, FileContentBase::OffsetT total)
        : m_Progress(host.StartProgress(_("Saving the file"), _("Please wait, saving file..."), kProgressMax,
                                        false)),
          m_Total(total)
    {
    }
    ~SaveProgress() { m_Progress.Update(kProgressMax, true); }

    void Advance(FileContentBase::OffsetT bytes)
    {
        m_Done += bytes;
        if (m_Total)
            m_Progress.Update(static_cast<int>(static_cast<double>(m_Done) / m_Total * kProgressMax));
    }

private:
    ThrottledProgress m_Progress;
    FileContentBase::OffsetT m_Total;
    FileContentBase::OffsetT m_Done = 0;
};
}

bool FileContentDisk::ReadFile(const wxString& path)
{
    PosixFile file;
    // A file we may not write can still be viewed; saving it is refused
    // with a message that says why.
    if (!file.Open(path, O_RDWR) && !file.Open(path, O_RDONLY))
        return false;
    if (file.Length() < 0)
        return false;
    m_File = std::move(file);
    m_FileName = path;
    ResetBlocks();
    return true;
}

void FileContentDisk::ResetBlocks()
{
    DataBlock whole;
    const std::int64_t length = m_File.Length();
    whole.size = length > 0 ? static_cast<OffsetT>(length) : 0;
    m_Contents.clear();
    m_Contents.push_back(std::move(whole));
}

FileContentBase::OffsetT FileContentDisk::GetSize()
{
    const DataBlock& last = m_Contents.back();
    return last.start + last.size;
}

std::size_t FileContentDisk::FindBlock(OffsetT position) const
{
    auto after = std::upper_bound(m_Contents.begin(), m_Contents.end(), position,
                                  [](OffsetT pos, const DataBlock& b) { return pos < b.start; });
    if (after == m_Contents.begin())
        return m_Contents.size();
    const std::size_t index = static_cast<std::size_t>(after - m_Contents.begin()) - 1;
    const DataBlock& b = m_Contents[index];
    return position < b.start + b.size ? index : m_Contents.size();
}

bool FileContentDisk::ConsistencyCheck() const
{
    if (m_Contents.empty() || m_Contents.front().start != 0)
        return false;
    OffsetT expected = 0;
    for (const DataBlock& b : m_Contents) {
        if (b.start != expected)
            return false;
        if (m_Contents.size() > 1 && b.size == 0)
            return false;
        if (!b.IsFromDisk() && b.data.size() != b.size)
            return false;
        expected += b.size;
    }
    return true;
}

FileContentBase::OffsetT FileContentDisk::Read(void* buffer, OffsetT position, OffsetT length)
{
    std::size_t index = FindBlock(position);
    char* out = static_cast<char*>(buffer);
    OffsetT done = 0;
    for (; done < length && index < m_Contents.size(); ++index) {
        const DataBlock& b = m_Contents[index];
        const OffsetT offset = position - b.start;
        const OffsetT take = std::min(b.size - offset, length - done);
        if (b.IsFromDisk()) {
            const std::size_t got = m_File.ReadAt(out + done, b.fileStart + offset, take);
            // A file cut short behind our back reads as zeros, not as stale bytes.
            if (got < take)
                std::memset(out + done + got, 0, take - got);
        } else {
            std::memcpy(out + done, b.data.data() + offset, take);
        }
        done += take;
        position += take;
    }
    return done;
}

std::unique_ptr<FileContentDisk::DiskModificationData> FileContentDisk::RecordReplacing(OffsetT position,
                                                                                       OffsetT& length)
{
    // Bytes past the end cannot be replaced: a record for them would put
    // phantom bytes back on undo.
    const OffsetT size = GetSize();
    if (position >= size)
        return nullptr;
    length = std::min(length, size - position);
    auto record = std::make_unique<DiskModificationData>(*this, position);
    record->m_OldData.resize(length);
    Read(record->m_OldData.data(), position, length);
    return record;
}

void FileContentDisk::SplitBlock(std::size_t index, OffsetT position)
{
    DataBlock tail;
    {
        DataBlock& b = m_Contents[index];
        tail.start = b.start + position;
        tail.fileStart = b.fileStart + position;
        tail.size = b.size - position;
        if (!b.IsFromDisk()) {
            tail.data.assign(b.data.begin() + static_cast<std::ptrdiff_t>(position), b.data.end());
            b.data.resize(position);
        }
        b.size = position;
    }
    m_Contents.insert(m_Contents.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(tail));
}

void FileContentDisk::MergeBlocks(std::size_t index)
{
    if (m_Contents.empty())
        return;
    index = std::min(index, m_Contents.size() - 1);
    auto joins = [](const DataBlock& a, const DataBlock& b) {
        if (!a.IsFromDisk() && !b.IsFromDisk())
            return true;
        return a.IsFromDisk() && b.IsFromDisk() && a.size && b.size &&
               a.fileStart + a.size == b.fileStart;
    };
    std::size_t first = index;
    while (first > 0 && joins(m_Contents[first - 1], m_Contents[first]))
        --first;
    std::size_t last = index;
    while (last + 1 < m_Contents.size() && joins(m_Contents[last], m_Contents[last + 1]))
        ++last;
    if (first == last)
        return;
    DataBlock& target = m_Contents[first];
    for (std::size_t i = first + 1; i <= last; ++i) {
        target.size += m_Contents[i].size;
        target.data.insert(target.data.end(), m_Contents[i].data.begin(), m_Contents[i].data.end());
    }
    m_Contents.erase(m_Contents.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                     m_Contents.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

void FileContentDisk::Replace(OffsetT position, OffsetT lengthBefore, OffsetT lengthAfter,
                              const char* bytes)
{
    const OffsetT overlap = std::min(lengthBefore, lengthAfter);

    // Overwrite the common part in place. It never extends the content.
    std::size_t index = FindBlock(position);
    const std::size_t firstWritten = index;
    for (OffsetT left = overlap; left && index < m_Contents.size(); ++index) {
        OffsetT offset = position - m_Contents[index].start;
        const OffsetT chunk = std::min(m_Contents[index].size - offset, left);
        if (m_Contents[index].IsFromDisk()) {
            if (offset > 0) {
                SplitBlock(index, offset);
                ++index;
                offset = 0;
            }
            if (chunk < m_Contents[index].size)
                SplitBlock(index, chunk);
            m_Contents[index].data.assign(chunk, 0);
        }
        std::memcpy(m_Contents[index].data.data() + offset, bytes, chunk);
        position += chunk;
        bytes += chunk;
        left -= chunk;
    }
    if (overlap && index > firstWritten)
        MergeBlocks(index - 1);

    lengthBefore -= overlap;
    lengthAfter -= overlap;

    if (lengthBefore) {
        index = FindBlock(position);
        OffsetT removed = 0;
        while (removed < lengthBefore && index < m_Contents.size()) {
            const OffsetT at = position + removed; // in the coordinates before the removal
            const OffsetT offset = at - m_Contents[index].start;
            const OffsetT take = std::min(m_Contents[index].size - offset, lengthBefore - removed);
            if (offset + take < m_Contents[index].size)
                SplitBlock(index, offset + take);
            if (offset > 0) {
                SplitBlock(index, offset);
                ++index;
            }
            m_Contents.erase(m_Contents.begin() + static_cast<std::ptrdiff_t>(index));
            removed += take;
        }
        for (std::size_t i = index; i < m_Contents.size(); ++i)
            m_Contents[i].start -= removed;
        if (m_Contents.empty())
            m_Contents.emplace_back();
    }

    if (lengthAfter) {
        DataBlock inserted;
        inserted.start = position;
        inserted.size = lengthAfter;
        inserted.data.assign(bytes, bytes + lengthAfter);

        const OffsetT size = GetSize();
        if (size == 0) {
            // The lone empty block of an empty content gives way.
            m_Contents.front() = std::move(inserted);
            m_Contents.front().start = 0;
            return;
        }
        if (position >= size) {
            inserted.start = size;
            m_Contents.push_back(std::move(inserted));
            return;
        }
        index = FindBlock(position);
        DataBlock& b = m_Contents[index];
        const OffsetT offset = position - b.start;
        if (!b.IsFromDisk()) {
            b.data.insert(b.data.begin() + static_cast<std::ptrdiff_t>(offset), bytes, bytes + lengthAfter);
            b.size += lengthAfter;
        } else {
            if (offset > 0) {
                SplitBlock(index, offset);
                ++index;
            }
            m_Contents.insert(m_Contents.begin() + static_cast<std::ptrdiff_t>(index), std::move(inserted));
        }
        for (std::size_t i = index + 1; i < m_Contents.size(); ++i)
            m_Contents[i].start += lengthAfter;
    }
}

std::unique_ptr<FileContentBase::ModificationData> FileContentDisk::BuildChangeModification(
    OffsetT position, OffsetT length, const void* data)
{
    auto record = RecordReplacing(position, length);
    if (record)
        record->m_NewData = BytesOrZeros(data, length);
    return record;
}

std::unique_ptr<FileContentBase::ModificationData> FileContentDisk::BuildAddModification(
    OffsetT position, OffsetT length, const void* data)
{
    auto record = std::make_unique<DiskModificationData>(*this, std::min(position, GetSize()));
    record->m_NewData = BytesOrZeros(data, length);
    return record;
}

std::unique_ptr<FileContentBase::ModificationData> FileContentDisk::BuildRemoveModification(
    OffsetT position, OffsetT length)
{
    return RecordReplacing(position, length);
}

void FileContentDisk::DiskModificationData::Apply()
{
    m_Content.Replace(m_Position, m_OldData.size(), m_NewData.size(), m_NewData.data());
}

void FileContentDisk::DiskModificationData::Revert()
{
    m_Content.Replace(m_Position, m_NewData.size(), m_OldData.size(), m_OldData.data());
}

FileContentBase::OffsetT FileContentDisk::DiskModificationData::GetLength() const
{
    return std::max(m_OldData.size(), m_NewData.size());
}

// ---------------------------------------------------------------- saving

bool FileContentDisk::IsBackingFile(const wxString& path) const
{
    dev_t device;
    ino_t inode;
    struct stat st;
    if (!m_File.Identity(device, inode) || stat(NativePath(path).c_str(), &st) != 0)
        return false;
    return st.st_dev == device && st.st_ino == inode;
}

bool FileContentDisk::WriteFile(const wxString& path)
{
    bool saved;
    if (!IsBackingFile(path)) {
        saved = SaveToOtherFile(path);
    } else {
        // Writing in place must not pass over a file the user made read-only.
        const FileWriter::Result writable = FileWriter::CheckTarget(m_FileName);
        if (!writable.Ok())
            return Report(writable, WriteRoute::Save);
        const std::int64_t fileLength = m_File.Length();
        bool inPlace = fileLength >= 0 && GetSize() >= static_cast<OffsetT>(fileLength);
        for (const DataBlock& b : m_Contents)
            if (b.IsFromDisk() && b.size && b.fileStart != b.start)
                inPlace = false;
        saved = inPlace ? SaveInPlace() : CheckFreeSpace() && SaveThroughTempFile();
    }
    if (saved)
        MarkSaved();
    return saved;
}

bool FileContentDisk::CheckFreeSpace()
{
    wxString folder = wxPathOnly(m_FileName);
    if (folder.empty())
        folder = ".";
    std::uint64_t freeBytes = 0;
    if (!Host().FreeSpace(folder, freeBytes))
        return Host().AskYesNo(_("An error occurred while querying for disk free space.\n"
                                 "This may result in save failure. Do you still want to\nsave the file?"),
                               _("Error while querying for free space"), wxYES_NO);
    if (freeBytes < GetSize() + kFreeSpaceMargin) {
        Host().ShowMessage(_("There's not enough free space on the drive to save the changes.\n"
                             "Please free some space and retry"),
                           _("Not enough free space"), wxOK);
        return false;
    }
    return true;
}

bool FileContentDisk::CopyFromBackingFile(PosixFile& output, OffsetT from, OffsetT to, OffsetT size,
                                          const std::function<void(OffsetT)>& advance)
{
    std::vector<char> buffer;
    const OffsetT end = from + size;
    OffsetT pos = from;
    while (pos < end) {
        // Holes of a sparse file stay holes: the output is written from
        // empty, so skipping them leaves them unwritten.
        off_t data = lseek(m_File.Fd(), static_cast<off_t>(pos), SEEK_DATA);
        if (data < 0)
            data = errno == ENXIO ? static_cast<off_t>(end) : static_cast<off_t>(pos);
        if (static_cast<OffsetT>(data) >= end) {
            advance(end - pos);
            break;
        }
        if (static_cast<OffsetT>(data) > pos) {
            advance(static_cast<OffsetT>(data) - pos);
            pos = static_cast<OffsetT>(data);
        }
        off_t hole = lseek(m_File.Fd(), static_cast<off_t>(pos), SEEK_HOLE);
        const OffsetT stretchEnd =
            hole < 0 ? end : std::min<OffsetT>(end, std::max<OffsetT>(pos + 1, static_cast<OffsetT>(hole)));

        // The kernel copies page-aligned stretches fastest; a stretch that
        // moved by a few bytes goes faster through memory.
        bool inKernel = ((pos ^ (to + (pos - from))) & 4095) == 0;
        while (pos < stretchEnd) {
            ssize_t n = -1;
            if (inKernel) {
                const std::size_t piece = static_cast<std::size_t>(std::min<OffsetT>(stretchEnd - pos, kRangePiece));
                off_t in = static_cast<off_t>(pos);
                off_t out = static_cast<off_t>(to + (pos - from));
                n = copy_file_range(m_File.Fd(), &in, output.Fd(), &out, piece, 0);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    inKernel = false; // not between these files: through memory
            }
            if (!inKernel) {
                buffer.resize(kCopyPiece);
                const std::size_t piece = static_cast<std::size_t>(std::min<OffsetT>(stretchEnd - pos, kCopyPiece));
                n = static_cast<ssize_t>(m_File.ReadAt(buffer.data(), pos, piece));
                if (n > 0 && !output.WriteAt(buffer.data(), to + (pos - from), static_cast<std::size_t>(n))) {
                    Tell(_("Error while writing to file."));
                    return false;
                }
            }
            if (n <= 0) {
                Tell(_("Couldn't read data from original file"));
                return false;
            }
            pos += static_cast<OffsetT>(n);
            advance(static_cast<OffsetT>(n));
        }
    }
    return true;
}

bool FileContentDisk::WriteToFile(PosixFile& output)
{
    const OffsetT total = GetSize();
    SaveProgress progress(Host(), total);
    auto advance = [&progress](OffsetT bytes) { progress.Advance(bytes); };
    for (const DataBlock& b : m_Contents) {
        if (!b.size)
            continue;
        if (b.IsFromDisk()) {
            if (!CopyFromBackingFile(output, b.fileStart, b.start, b.size, advance))
                return false;
            continue;
        }
        for (OffsetT done = 0; done < b.size;) {
            const std::size_t piece = static_cast<std::size_t>(std::min<OffsetT>(b.size - done, kMemoryPiece));
            if (!output.WriteAt(b.data.data() + done, b.start + done, piece)) {
                Tell(_("Error while writing to file."));
                return false;
            }
            done += piece;
            progress.Advance(piece);
        }
    }
    // A hole at the end is not written by the copy: give the file its length.
    if (!output.SetLength(total)) {
        Tell(_("Error while writing to file."));
        return false;
    }
    return true;
}

bool FileContentDisk::SaveInPlace()
{
    OffsetT total = 0;
    for (const DataBlock& b : m_Contents)
        if (!b.IsFromDisk())
            total += b.size;
    const OffsetT size = GetSize();
    {
        SaveProgress progress(Host(), total);
        for (std::size_t i = 0; i < m_Contents.size(); ++i) {
            const DataBlock& b = m_Contents[i];
            if (b.IsFromDisk())
                continue;
            for (OffsetT done = 0; done < b.size;) {
                const std::size_t piece =
                    static_cast<std::size_t>(std::min<OffsetT>(b.size - done, kMemoryPiece));
                if (!m_File.WriteAt(b.data.data() + done, b.start + done, piece)) {
                    // What was written before this block is in the file now.
                    if (i > 0) {
                        DataBlock written;
                        written.size = b.start;
                        m_Contents.erase(m_Contents.begin(), m_Contents.begin() + static_cast<std::ptrdiff_t>(i));
                        m_Contents.insert(m_Contents.begin(), std::move(written));
                    }
                    Tell(_("Error while writing to file."));
                    return false;
                }
                done += piece;
                progress.Advance(piece);
            }
        }
    }
    if (total && !m_File.Sync()) {
        Tell(_("Error while writing to file."));
        return false;
    }
    DataBlock whole;
    whole.size = size;
    m_Contents.clear();
    m_Contents.push_back(std::move(whole));
    return true;
}

bool FileContentDisk::SaveThroughTempFile()
{
    PosixFile replaced;
    const auto produce = [this](PosixFile& out) { return WriteToFile(out); };
    if (!Report(FileWriter::Replace(m_FileName, produce, WriteOptions(&replaced)), WriteRoute::Save))
        return false; // the original is intact and stays our backing file
    m_File = std::move(replaced);
    ResetBlocks();
    return true;
}

bool FileContentDisk::SaveToOtherFile(const wxString& path)
{
    PosixFile written;
    const auto produce = [this](PosixFile& out) { return WriteToFile(out); };
    if (!Report(FileWriter::Replace(path, produce, WriteOptions(&written)), WriteRoute::Export))
        return false;
    // The new file becomes the backing file only now that it is complete and open.
    m_File = std::move(written);
    m_FileName = path;
    ResetBlocks();
    return true;
}
