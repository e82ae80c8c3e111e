// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Every Chinese text the windows show, except the help window's fixed text
// (ui/about.cpp) and the words of reasons (ui/words/ReasonWords.h): the main
// window, its toolbar, menu and list, the message boxes and their answers,
// the Add command's file dialog and the failure notes. The files that lay the
// windows out or compose a longer message take their words from here, so the
// program's words can be read, and changed, in one place. Parameters are put
// in as they are.
namespace words {

// The program and its main window.
QString ApplicationTitle();
QString StartCaption();
// The designed font, by its Chinese name.
QString DesignFontName();
// What the caption gains after a run in which `failedCount` files failed.
QString FailureSummary(int failedCount);

// The toolbar's buttons and the label of its edit box.
QString AddButton();
QString DeleteButton();
QString StartButton();
QString ClearButton();
QString HelpButton();
QString ElementsLabel();

// The toolbar's popup menu.
QString AddItem();
QString DeleteItem();
QString StartItem();
QString HelpItem();
QString UndoItem();
QString SaveResultsItem();
QString CheckOnlyItem();
QString AddFolderItem();
QString RunListItem();

// The list: its column header, and the tooltip's line for a name that is not
// UTF-8, after the mark.
QString FileNameHeader();
QString NotUtf8Mark();
QString NotUtf8Explanation();

// The line under the bar of a long Start, in parts: the files done out of
// those listed, how many failed so far, and the time left (`duration` as
// "0:10" or "1:02:03").
QString RunProgressDone(int done, int listed);
QString RunProgressFailed(int failed);
QString RunProgressTimeLeft(const QString& duration);

// The answers of a message box.
QString YesAnswer();
QString NoAnswer();
QString OkAnswer();

// The Add command's file dialog.
QString OpenTitle();
QString LookInLabel();
QString UpOneLevelTip();
QString FileNameLabel();
QString OpenButton();
QString CancelButton();
QString ReadingFolder();
QString ItemCount(int count);
QString FilesChosen(int count);
QString NameColumn();
QString SizeColumn();
QString TypeColumn();
QString ModifiedColumn();

// The dialog's type and size columns, as Chinese Windows' Explorer words them.
QString FolderType();
QString FileWithoutExtensionType();
// `extension` as it is shown: in capitals.
QString FileTypeOfExtension(const QString& extension);
// The registered name of a few common kinds by their extension in lower case;
// empty for any other.
QString RegisteredType(const QString& extension);
QString ByteCount(qint64 bytes);

// A failed entry's note: why the file failed and what became of its name.
// `to` is the new name's file-name part, `reason` already in Chinese.
QString NameAndSizeWrong();
QString NameWrong();
QString SizeWrong();
QString RenamedTo(const QString& to);
QString WouldBeRenamedTo(const QString& to);
QString NotRenamedTargetExists(const QString& to);
QString RenameFailed(const QString& to, const QString& reason);
QString CannotOpen(const QString& reason);
QString HeaderUnreadable();
QString HeaderUnreadable(const QString& reason);  // with the system's reason
QString UnknownFormat(std::int32_t formatCode);
QString IncompleteHeader();
QString NameCodeUnusable();
QString SizeOutOfRange();
// The reason a file's marks were due, then what became of its name.
QString MarkedAndRename(const QString& reason, const QString& rename);

// The message boxes around the rename journal. `reason` is already in Chinese.
QString NoJournalFolder();
// `path` the journal's, empty when there is none to name.
QString JournalCannotOpenQuestion(const QString& path, const QString& reason);
QString NothingToUndo();
// Every run that renamed files was undone already.
QString EverythingUndone();
QString JournalCannotRead(const QString& reason);
QString UndoNotStarted(const QString& reason);
// `startTime` as the user reads it; `folders` where the run renamed, as the
// user reads them; `renamed` files.
QString UndoQuestion(const QString& startTime, const QString& folders, int renamed);
// The folders of a run: the first few, then how many there are in all.
QString FolderList(const QStringList& shown, qsizetype all);

// The Undo command's result: how many names were put back, then one line per
// file that was not (`path` as shown, why), the first few and a count of the
// rest.
QString PutBackCount(int count);
QString KeptCount(qsizetype count);
QString KeptLine(const QString& path, const QString& reason);
QString MoreKept(qsizetype count);
QString KeptBecauseChanged();
QString KeptBecauseTargetExists();
QString KeptBecauseRenameFailed(const QString& reason);

// What the caption gains after a check that renamed nothing.
QString CheckedOnlyMark();

// The list of the journal's runs, for picking one to undo.
QString RunListTitle();
QString RunStartColumn();
QString RunFoldersColumn();
QString RunRenamedColumn();
QString RunStateColumn();
QString RunNotUndone();
QString RunUndone();
// A run that was itself an undo; `undone`: its renames were put back in turn.
QString RunIsUndo(bool undone);
QString UndoChosenButton();
QString AlreadyUndone();

// Saving the results, and adding a folder's files.
QString SaveResultsTitle();
QString TextReportType();
QString JsonReportType();
QString SaveButton();
QString FileTypeLabel();
QString NothingToSave();
QString CannotSave(const QString& path, const QString& reason);
QString AddFolderTitle();
QString ChooseFolderButton();
QString FolderTypeLabel();
QString CannotReadFolder(const QString& path, const QString& reason);

}  // namespace words
