#include "FileContentDisk.h"

#include "ThrottledProgress.h"

#include <wx/filename.h>
#include <wx/intl.h>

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
    RememberOwnFile(path, &m_File);
    ResetBlocks();
    return true;
}

void FileContentDisk::ResetBlocks()
{
    const std::int64_t length = m_File.Length();
    m_Contents.Reset(length > 0 ? static_cast<OffsetT>(length) : 0);
}

FileContentBase::OffsetT FileContentDisk::GetSize()
{
    return m_Contents.Size();
}

std::vector<FileContentDisk::DataBlock> FileContentDisk::Blocks() const
{
    std::vector<DataBlock> blocks;
    if (m_Contents.Size() == 0) {
        blocks.emplace_back();
        return blocks;
    }
    m_Contents.ForEachFrom(0, [&blocks](OffsetT start, const Block& b) {
        blocks.push_back({start, b.fileStart, b.size, b.data});
        return true;
    });
    return blocks;
}

bool FileContentDisk::ConsistencyCheck() const
{
    return m_Contents.Check();
}

void FileContentDisk::CheckBlocks() const
{
#ifndef NDEBUG
    // Walks the whole list: for debug builds, where a broken list must show
    // at the change that broke it, not at a later save.
    wxASSERT_MSG(ConsistencyCheck(), "the hex editor's block list is broken");
#endif
}

FileContentBase::OffsetT FileContentDisk::Read(void* buffer, OffsetT position, OffsetT length)
{
    CheckBlocks();
    char* out = static_cast<char*>(buffer);
    OffsetT done = 0;
    while (done < length) {
        OffsetT start = 0;
        const Block* b = m_Contents.Find(position, start);
        if (!b)
            break;
        const OffsetT offset = position - start;
        const OffsetT take = std::min(b->size - offset, length - done);
        if (b->IsFromDisk()) {
            const std::size_t got = m_File.ReadAt(out + done, b->fileStart + offset, take);
            // A file cut short behind our back reads as zeros, not as stale bytes.
            if (got < take)
                std::memset(out + done + got, 0, take - got);
        } else {
            std::memcpy(out + done, b->data.data() + offset, take);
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

void FileContentDisk::MergeBlocks(OffsetT position)
{
    const auto joins = [](const Block& a, const Block& b) {
        if (!a.IsFromDisk() && !b.IsFromDisk())
            return true;
        return a.IsFromDisk() && b.IsFromDisk() && a.size && b.size && a.fileStart + a.size == b.fileStart;
    };
    OffsetT start = 0;
    Block* previousBlock = nullptr;
    Block* nextBlock = nullptr;
    Block* block = m_Contents.Find(position, start, previousBlock, nextBlock);
    // Mostly nothing joins: known in one search.
    if (!block || ((!previousBlock || !joins(*previousBlock, *block)) && (!nextBlock || !joins(*block, *nextBlock))))
        return;
    // The run of blocks that join, as [first, end) in the content.
    OffsetT first = start;
    OffsetT end = start + block->size;
    const Block* edge = block;
    while (first > 0) {
        OffsetT previousStart = 0;
        const Block* previous = m_Contents.Find(first - 1, previousStart);
        if (!previous || !joins(*previous, *edge))
            break;
        first = previousStart;
        edge = previous;
    }
    edge = block;
    for (;;) {
        OffsetT nextStart = 0;
        const Block* next = m_Contents.Find(end, nextStart);
        if (!next || !joins(*edge, *next))
            break;
        end += next->size;
        edge = next;
    }
    if (first == start && end == start + block->size)
        return;

    m_Contents.MergeRange(first, end);
}

void FileContentDisk::Replace(OffsetT position, OffsetT lengthBefore, OffsetT lengthAfter,
                              const char* bytes)
{
    const OffsetT overlap = std::min(lengthBefore, lengthAfter);

    // Overwrite the common part in place. It never extends the content.
    bool written = false;
    OffsetT lastWritten = 0;
    for (OffsetT left = overlap; left;) {
        OffsetT start = 0;
        Block* b = m_Contents.Find(position, start);
        if (!b)
            break;
        OffsetT offset = position - start;
        const OffsetT chunk = std::min(b->size - offset, left);
        if (b->IsFromDisk()) {
            // Exactly the overwritten stretch gets a block of its own, in memory.
            b = m_Contents.Isolate(b, start, position, chunk);
            b->data.assign(chunk, 0);
            offset = 0;
        }
        std::memcpy(b->data.data() + offset, bytes, chunk);
        written = true;
        lastWritten = position;
        position += chunk;
        bytes += chunk;
        left -= chunk;
    }
    if (written)
        MergeBlocks(lastWritten);
    CheckBlocks();

    lengthBefore -= overlap;
    lengthAfter -= overlap;

    if (lengthBefore) {
        const OffsetT size = GetSize();
        if (position < size)
            m_Contents.Erase(position, std::min(size, position + lengthBefore));
        CheckBlocks();
    }

    if (lengthAfter) {
        Block inserted;
        inserted.size = lengthAfter;
        inserted.data.assign(bytes, bytes + lengthAfter);
        OffsetT start = 0;
        const Block* b = m_Contents.Find(position, start);
        // Into a block in memory, which grows; before or inside a block from
        // disk, which is cut there; or at the end.
        if (b && !b->IsFromDisk())
            m_Contents.InsertIntoBlock(position, bytes, lengthAfter);
        else
            m_Contents.InsertAt(std::min(position, GetSize()), std::move(inserted));
        CheckBlocks();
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
    const bool own = IsOwnFile(path);
    bool changed = false;
    if (own && !ConfirmOverwrite(changed))
        return false;
    bool saved;
    if (!IsBackingFile(path)) {
        saved = Rewrite(path, own ? WriteRoute::Save : WriteRoute::Export);
    } else {
        // Writing in place must not pass over a file the user made read-only.
        const FileWriter::Result writable = FileWriter::CheckTarget(m_FileName);
        if (!writable.Ok())
            return Report(writable, WriteRoute::Save);
        // Another program's bytes may lie where the blocks expect the old
        // ones: only a whole rewrite gives the content the user sees.
        if (!changed && FitsInPlace())
            saved = SaveInPlace();
        else
            saved = CheckFreeSpace() && Rewrite(m_FileName, WriteRoute::Save);
    }
    if (saved) {
        MarkSaved();
        if (own)
            RememberOwnFile(path);
    }
    return saved;
}

bool FileContentDisk::FitsInPlace() const
{
    const std::int64_t fileLength = m_File.Length();
    if (fileLength < 0 || m_Contents.Size() < static_cast<OffsetT>(fileLength))
        return false;
    bool fits = true;
    m_Contents.ForEachFrom(0, [&fits](OffsetT start, const Block& b) {
        fits = !b.IsFromDisk() || b.fileStart == start;
        return fits;
    });
    return fits;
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
                                          CopyBuffer& buffer, const std::function<void(OffsetT)>& advance)
{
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
                if (!buffer)
                    buffer.reset(new char[kCopyPiece]); // once a save, and not cleared
                const std::size_t piece = static_cast<std::size_t>(std::min<OffsetT>(stretchEnd - pos, kCopyPiece));
                n = static_cast<ssize_t>(m_File.ReadAt(buffer.get(), pos, piece));
                if (n > 0 && !output.WriteAt(buffer.get(), to + (pos - from), static_cast<std::size_t>(n))) {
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
    CopyBuffer buffer;
    bool ok = true;
    m_Contents.ForEachFrom(0, [&](OffsetT start, const Block& b) {
        if (b.IsFromDisk()) {
            ok = CopyFromBackingFile(output, b.fileStart, start, b.size, buffer, advance);
            return ok;
        }
        for (OffsetT done = 0; done < b.size;) {
            const std::size_t piece = static_cast<std::size_t>(std::min<OffsetT>(b.size - done, kMemoryPiece));
            if (!output.WriteAt(b.data.data() + done, start + done, piece)) {
                Tell(_("Error while writing to file."));
                return ok = false;
            }
            done += piece;
            progress.Advance(piece);
        }
        return true;
    });
    if (!ok)
        return false;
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
    OffsetT reach = 0;
    m_Contents.ForEachFrom(0, [&](OffsetT start, const Block& b) {
        if (!b.IsFromDisk()) {
            total += b.size;
            reach = start + b.size;
        }
        return true;
    });
    const OffsetT size = GetSize();
    bool replaced = false;
    // Where the save stopped when a piece could not be written: the blocks
    // before it are in the file.
    OffsetT failedAt = 0;
    bool failedInBlocks = false;
    const auto writeChanges = [&](PosixFile& file) {
        // The blocks name stretches of the file they were read from.
        dev_t device;
        ino_t inode;
        dev_t ourDevice;
        ino_t ourInode;
        if (!file.Identity(device, inode) || !m_File.Identity(ourDevice, ourInode) || device != ourDevice ||
            inode != ourInode) {
            replaced = true;
            return false;
        }
        SaveProgress progress(Host(), total);
        bool ok = true;
        m_Contents.ForEachFrom(0, [&](OffsetT start, const Block& b) {
            if (b.IsFromDisk())
                return true;
            for (OffsetT done = 0; done < b.size;) {
                const std::size_t piece =
                    static_cast<std::size_t>(std::min<OffsetT>(b.size - done, kMemoryPiece));
                if (!file.WriteAt(b.data.data() + done, start + done, piece)) {
                    failedAt = start;
                    failedInBlocks = true;
                    return ok = false;
                }
                done += piece;
                progress.Advance(piece);
            }
            return true;
        });
        return ok;
    };
    // Through a descriptor of its own: the backing file may have been opened
    // read-only, when the user could not write it yet.
    PosixFile written;
    const FileWriter::Result result =
        FileWriter::Overwrite(m_FileName, size, reach, writeChanges, WriteOptions(&written));
    if (replaced)
        return CheckFreeSpace() && Rewrite(m_FileName, WriteRoute::Save);
    if (failedInBlocks && failedAt > 0) {
        Block done;
        done.size = failedAt;
        m_Contents.ReplaceRange(0, failedAt, std::move(done));
        CheckBlocks();
    }
    if (!Report(result, WriteRoute::Save))
        return false;
    m_File = std::move(written);
    m_Contents.Reset(size);
    return true;
}

bool FileContentDisk::Rewrite(const wxString& path, WriteRoute route)
{
    PosixFile written;
    const auto produce = [this](PosixFile& out) { return WriteToFile(out); };
    const FileWriter::Result result = FileWriter::Replace(path, produce, WriteOptions(&written));
    if (!Report(result, route)) {
        // Written over the backing file where it lies, but not reopened:
        // the file holds the content now, and the blocks must say so.
        if (result.error == FileWriter::Error::ReopenFailed && result.inPlace && IsBackingFile(path))
            ResetBlocks();
        return false; // otherwise the original is intact and stays our backing file
    }
    // The written file becomes the backing file only now that it is complete and open.
    m_File = std::move(written);
    m_FileName = path;
    ResetBlocks();
    return true;
}
