/*
 * Holds a content's undo history and the helpers its saving relies on. Records form a list owned
 * forward from m_UndoHead through m_Next, with raw m_Prev links back. m_UndoCurrent is the first
 * undone record, or null when nothing is undone. m_SavedMark is the position that matches the file
 * on disk, and s_InvalidModification means no position does. Record drops any undone records
 * before it appends and applies a new one, and Undo and Redo move m_UndoCurrent one step. The
 * other helpers pick a content class by file size, name temporary files, turn write errors into
 * messages and detect files changed by other programs.
 */
#include "FileContentBase.h"

#include "FileContentBuffered.h"
#include "FileContentDisk.h"
#include "PosixFile.h"

#include <wx/intl.h>

#include <fcntl.h>
#include <sys/stat.h>

// Only its address is used, as a mark that no record in the list can equal.
FileContentBase::InvalidModificationData FileContentBase::s_InvalidModification;

FileContentBase::~FileContentBase()
{
    ClearHistory();
}

// The file is opened read-only just to learn its length. Files up to kMaxBufferedSize get the
// buffered content and larger ones the disk-backed one. An unopenable or unmeasurable file gives
// null.
std::unique_ptr<FileContentBase> FileContentBase::CreateForFile(const wxString& path)
{
    PosixFile file;
    if (!file.Open(path, O_RDONLY))
        return nullptr;
    const std::int64_t length = file.Length();
    if (length < 0)
        return nullptr;
    if (length <= kMaxBufferedSize)
        return std::make_unique<FileContentBuffered>();
    return std::make_unique<FileContentDisk>();
}

FileContentBase::OffsetT FileContentBase::Write(const UndoCursorState& cursor, const void* data,
                                                OffsetT position, OffsetT length)
{
    // Nothing is recorded for an empty write or missing data, and 0 is returned.
    if (!length || !data)
        return 0;
    return Record(BuildChangeModification(position, length, data), cursor);
}

FileContentBase::OffsetT FileContentBase::Add(const UndoCursorState& cursor, OffsetT position,
                                              OffsetT length, const void* data)
{
    // Unlike Write, null data is passed on to the builder rather than refused.
    if (!length)
        return 0;
    return Record(BuildAddModification(position, length, data), cursor);
}

FileContentBase::OffsetT FileContentBase::Remove(const UndoCursorState& cursor, OffsetT position,
                                                 OffsetT length)
{
    if (!length)
        return 0;
    return Record(BuildRemoveModification(position, length), cursor);
}

FileContentBase::OffsetT FileContentBase::Record(std::unique_ptr<ModificationData> record,
                                                 const UndoCursorState& cursor)
{
    // A builder that produced nothing records nothing.
    if (!record)
        return 0;
    record->m_Cursor = cursor;

    if (m_UndoCurrent) {
        // The saved state lay at the end of the list, beyond the records
        // dropped now: no position of the new list matches the file.
        if (!m_SavedMark)
            m_SavedMark = &s_InvalidModification;
        // Everything from m_UndoCurrent on was undone. The list is cut at its predecessor, or at
        // the head when the first record was undone.
        ModificationData* newTail = m_UndoCurrent->m_Prev;
        std::unique_ptr<ModificationData> dropped =
            newTail ? std::move(newTail->m_Next) : std::move(m_UndoHead);
        m_UndoTail = newTail;
        DropFrom(std::move(dropped));
        m_UndoCurrent = nullptr;
    }

    ModificationData* raw = record.get();
    raw->m_Prev = m_UndoTail;
    if (m_UndoTail)
        m_UndoTail->m_Next = std::move(record);
    else
        m_UndoHead = std::move(record);
    // A null mark meant the saved state was the end of the list, which is now the point just
    // before the new record.
    if (!m_SavedMark)
        m_SavedMark = raw;

    // Applied after linking; the length it reports is what the caller gets back.
    raw->Apply();
    m_UndoTail = raw;
    m_UndoCurrent = nullptr;
    return raw->GetLength();
}

void FileContentBase::DropFrom(std::unique_ptr<ModificationData> first)
{
    // Iterative, so a long history does not recurse through the destructors.
    while (first) {
        if (first.get() == m_SavedMark)
            m_SavedMark = &s_InvalidModification;
        // Taking m_Next out before reassigning `first` frees each record with no successor still
        // attached.
        std::unique_ptr<ModificationData> next = std::move(first->m_Next);
        first = std::move(next);
    }
}

const UndoCursorState* FileContentBase::Undo()
{
    // At the head everything is undone. An empty history also returns here, because both pointers
    // are null.
    if (m_UndoCurrent == m_UndoHead.get())
        return nullptr;
    // With nothing undone, the tail is the first record to be undone.
    m_UndoCurrent = m_UndoCurrent ? m_UndoCurrent->m_Prev : m_UndoTail;
    m_UndoCurrent->Revert();
    return &m_UndoCurrent->m_Cursor;
}

const UndoCursorState* FileContentBase::Redo()
{
    if (!m_UndoCurrent)
        return nullptr;
    ModificationData* record = m_UndoCurrent;
    record->Apply();
    // After the last record this becomes null, meaning nothing is left undone.
    m_UndoCurrent = record->m_Next.get();
    return &record->m_Cursor;
}

void FileContentBase::SetModified(bool modified)
{
    // Unmodified makes the current position the saved one; modified makes no position match.
    m_SavedMark = modified ? &s_InvalidModification : m_UndoCurrent;
}

void FileContentBase::ClearHistory()
{
    // Raw pointers are cleared before the records are freed. The mark is reset after DropFrom,
    // which may have set it to the sentinel.
    m_UndoTail = nullptr;
    m_UndoCurrent = nullptr;
    DropFrom(std::move(m_UndoHead));
    m_SavedMark = nullptr;
}

std::vector<char> FileContentBase::BytesOrZeros(const void* data, OffsetT length)
{
    // Null data stands for `length` zero bytes.
    if (!data)
        return std::vector<char>(length, 0);
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + length);
}

void FileContentBase::Tell(const wxString& text)
{
    Host().ShowMessage(text, "Message", wxOK | wxCENTRE);
}

FileWriter::Options FileContentBase::WriteOptions(PosixFile* reopened)
{
    FileWriter::Options options;
    options.tempName = TempFileName;
    options.keepOpen = reopened;
    return options;
}

// Example: attempt 0 gives name.hexTemp, attempt 1 gives name.hexTemp.000, and attempt 1000 gives
// name.hexTemp.999. Later attempts get an empty name.
wxString FileContentBase::TempFileName(const wxString& target, int attempt)
{
    if (attempt == 0)
        return target + ".hexTemp";
    if (attempt <= 1000)
        return wxString::Format("%s.hexTemp.%03d", target, attempt - 1);
    return wxString();
}

bool FileContentBase::Report(const FileWriter::Result& result, WriteRoute route)
{
    using FileWriter::Error;
    using FileWriter::Explain;
    if (result.Ok())
        return true;
    // Export failures speak of the output file; save failures speak of the file or its temporary
    // copy.
    const bool exporting = route == WriteRoute::Export;
    switch (result.error) {
    case Error::None:
        break;
    case Error::ReadOnly:
    case Error::NotAFile:
    case Error::NoReader:
        Tell(Explain(exporting ? _("Can not create output file.") : _("The file could not be saved."), result));
        break;
    case Error::NoFreeName:
        Tell(exporting ? Explain(_("Can not create output file."), result)
                       : _("Couldn't create temporary file.\nAny temporary name proposition was invalid"));
        break;
    case Error::CannotCreate:
        Tell(Explain(exporting ? _("Can not create output file.") : _("Couldn't create temporary file."), result));
        break;
    case Error::NoSpace:
    case Error::WriteFailed:
    case Error::ProducerFailed:
    case Error::SourceUnreadable:
        // Only a failed temporary copy leaves the file as it was.
        Tell(Explain(exporting || result.targetTouched || result.inPlace ? _("Error while writing to file.")
                                                                         : _("Couldn't write data to temporary file"),
                     result));
        break;
    case Error::RenameFailed:
        Tell(Explain(_("Couldn not replace old file with new one"), result));
        break;
    case Error::ReopenFailed:
        Tell(exporting ? _("Couldn't reopen file after save.") : _("Couldn't reopen file after save"));
        break;
    }
    return false;
}

bool FileContentBase::FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           mtimeNs == other.mtimeNs;
}

FileContentBase::FileStamp FileContentBase::StampOf(const wxString& path, const PosixFile* file)
{
    FileStamp stamp;
    struct stat st;
    // An open file is checked through its descriptor; otherwise the path is looked up again.
    stamp.exists = file && file->IsOpened() ? fstat(file->Fd(), &st) == 0 : stat(NativePath(path).c_str(), &st) == 0;
    if (stamp.exists) {
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        // Nanoseconds: 2 s and 5 ns give 2000000005.
        stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return stamp;
}

void FileContentBase::RememberOwnFile(const wxString& path, const PosixFile* file)
{
    m_OwnPath = path;
    m_OwnStamp = StampOf(path, file);
}

bool FileContentBase::IsOwnFile(const wxString& path) const
{
    // No file counts as its own before a path is remembered. After that, the same name matches, or
    // the same file under another name.
    return !m_OwnPath.empty() && (path == m_OwnPath || SameFile(path, m_OwnPath));
}

bool FileContentBase::ConfirmOverwrite(bool& changed)
{
    // Stamped by path, so a file renamed away or replaced under the same name counts as changed.
    const FileStamp now = StampOf(m_OwnPath, nullptr);
    changed = !(now == m_OwnStamp);
    if (!changed)
        return true;
    wxString what;
    if (!now.exists)
        what = _("Another program has removed or renamed the file since it was opened.");
    else if (now.device != m_OwnStamp.device || now.inode != m_OwnStamp.inode)
        what = _("Another program has replaced the file since it was opened.");
    else
        what = _("Another program has changed the file since it was opened.");
    // The default answer is no, and a yes means saving over the other program's change.
    return Host().AskYesNo(what + "\n" + _("Do you want to save your version anyway?"),
                           _("File changed on disk"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE);
}
