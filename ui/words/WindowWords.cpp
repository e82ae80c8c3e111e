// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/words/WindowWords.h"

#include <QHash>

namespace words {

// Supplies the window's Chinese texts, from button captions to whole questions. The functions keep
// no changing state and can be called in any order. Some return complete sentences; others return
// pieces that begin or end with a comma, colon or spaces and need a neighbour, as in the run's
// progress or the undo result. Choosing between texts is mostly left to callers such as
// UndoResultText.
QString ApplicationTitle() {
    return QStringLiteral("用于特定数据大小检查");
}

QString StartCaption() {
    return QStringLiteral("检查并生成inpw.dat");
}

// The Chinese family name of the font that DesignFont also lists as SimSun; a system may know it
// under only one of the two.
QString DesignFontName() {
    return QStringLiteral("宋体");
}

// The spaces in front are part of the text, to set it off from what it is put behind.
QString FailureSummary(int failedCount) {
    return QStringLiteral("   %1个文件有问题!").arg(failedCount);
}

QString AddButton() {
    return QStringLiteral("增加");
}

QString DeleteButton() {
    return QStringLiteral("删除");
}

QString StartButton() {
    return QStringLiteral("开始");
}

QString ClearButton() {
    return QStringLiteral("清空");
}

QString HelpButton() {
    return QStringLiteral("说明");
}

QString ElementsLabel() {
    return QStringLiteral("元素");
}

// In a Qt menu "&" marks the letter that chooses the item. The texts from here to RunListItem use
// nine different letters; if two items of one menu share a letter, the key only moves between
// them.
QString AddItem() {
    return QStringLiteral("增加(&A)");
}

QString DeleteItem() {
    return QStringLiteral("删除(&D)");
}

QString StartItem() {
    return QStringLiteral("开始(&R)");
}

QString HelpItem() {
    return QStringLiteral("帮助(&H)");
}

QString UndoItem() {
    return QStringLiteral("撤销改名(&U)");
}

QString SaveResultsItem() {
    return QStringLiteral("保存结果(&S)...");
}

QString CheckOnlyItem() {
    return QStringLiteral("只检查不改名(&K)");
}

QString AddFolderItem() {
    return QStringLiteral("增加文件夹(&F)...");
}

QString RunListItem() {
    return QStringLiteral("选择撤销的运行(&L)...");
}

QString FileNameHeader() {
    return QStringLiteral("    文件名");
}

QString NotUtf8Mark() {
    return QStringLiteral("〈GBK〉");
}

// Starts with a colon, so it has to follow another text.
QString NotUtf8Explanation() {
    return QStringLiteral("：名字不是 UTF-8，按 GBK 显示");
}

// Each arg fills the lowest marker left, so the order counts: for 3 and 10 the first gives "已完成
// 3/%2 个文件", the second "已完成 3/10 个文件".
QString RunProgressDone(int done, int listed) {
    return QStringLiteral("已完成 %1/%2 个文件").arg(done).arg(listed);
}

// Begins with a comma because it continues a text such as RunProgressDone's; RunProgressTimeLeft
// does the same.
QString RunProgressFailed(int failed) {
    return QStringLiteral("，%1 个有问题").arg(failed);
}

QString RunProgressTimeLeft(const QString& duration) {
    return QStringLiteral("，还需约 %1").arg(duration);
}

QString YesAnswer() {
    return QStringLiteral("是(&Y)");
}

QString NoAnswer() {
    return QStringLiteral("否(&N)");
}

QString OkAnswer() {
    return QStringLiteral("确定");
}

QString OpenTitle() {
    return QStringLiteral("打开");
}

// In a QLabel the "&" works as a shortcut only once a buddy widget is set; without one it is shown
// as a plain character.
QString LookInLabel() {
    return QStringLiteral("查找范围(&I)：");
}

QString UpOneLevelTip() {
    return QStringLiteral("向上一级");
}

QString FileNameLabel() {
    return QStringLiteral("文件名称(&N)：");
}

QString OpenButton() {
    return QStringLiteral("打开(&O)");
}

QString CancelButton() {
    return QStringLiteral("取消");
}

QString ReadingFolder() {
    return QStringLiteral("正在读取文件夹…");
}

QString ItemCount(int count) {
    return QStringLiteral("%1 个项目").arg(count);
}

QString FilesChosen(int count) {
    return QStringLiteral("已选 %1 个文件").arg(count);
}

QString NameColumn() {
    return QStringLiteral("名称");
}

QString SizeColumn() {
    return QStringLiteral("大小");
}

QString TypeColumn() {
    return QStringLiteral("类型");
}

QString ModifiedColumn() {
    return QStringLiteral("修改日期");
}

QString FolderType() {
    return QStringLiteral("文件夹");
}

QString FileWithoutExtensionType() {
    return QStringLiteral("文件");
}

// Joined, so the extension appears exactly as passed, in its own case: "abc" gives "abc 文件".
QString FileTypeOfExtension(const QString& extension) {
    return extension + QStringLiteral(" 文件");
}

// The keys are lower case and have no dot, and the lookup is exact: "txt" is found, "TXT" and
// ".txt" are not. The table is built once, on the first call.
QString RegisteredType(const QString& extension) {
    // The kinds a bare Chinese Windows has names for.
    static const QHash<QString, QString> registered = {
        {QStringLiteral("txt"), QStringLiteral("文本文档")},
        {QStringLiteral("log"), QStringLiteral("文本文档")},
        {QStringLiteral("exe"), QStringLiteral("应用程序")},
        {QStringLiteral("dll"), QStringLiteral("应用程序扩展")},
        {QStringLiteral("bat"), QStringLiteral("Windows 批处理文件")},
        {QStringLiteral("cmd"), QStringLiteral("Windows 命令脚本")},
        {QStringLiteral("ini"), QStringLiteral("配置设置")},
        {QStringLiteral("lnk"), QStringLiteral("快捷方式")},
        {QStringLiteral("zip"), QStringLiteral("压缩(zipped)文件夹")},
        {QStringLiteral("sys"), QStringLiteral("系统文件")},
    };
    // An extension that is not in the table gives an empty string, which a caller can take as the
    // sign to use FileTypeOfExtension.
    return registered.value(extension);
}

// Digits are not grouped: 1234567 gives "1234567 字节".
QString ByteCount(qint64 bytes) {
    return QStringLiteral("%1 字节").arg(bytes);
}

QString NameAndSizeWrong() {
    return QStringLiteral("名字和大小都不对");
}

QString NameWrong() {
    return QStringLiteral("名字不对");
}

QString SizeWrong() {
    return QStringLiteral("大小不对");
}

// The names and reasons are joined, not put into a pattern: a name may hold
// "%1" itself.
QString RenamedTo(const QString& to) {
    return QStringLiteral("已改名为 ") + to;
}

QString WouldBeRenamedTo(const QString& to) {
    return QStringLiteral("将改名为 ") + to;
}

QString NotRenamedTargetExists(const QString& to) {
    return QStringLiteral("未改名为 ") + to + QStringLiteral("：同名文件已存在");
}

QString RenameFailed(const QString& to, const QString& reason) {
    return QStringLiteral("未能改名为 ") + to + QStringLiteral("：") + reason;
}

QString CannotOpen(const QString& reason) {
    return QStringLiteral("打不开：") + reason;
}

QString HeaderUnreadable() {
    return QStringLiteral("读不出文件头");
}

QString HeaderUnreadable(const QString& reason) {
    // Calls the overload without a reason, so the two texts cannot drift apart.
    return HeaderUnreadable() + QStringLiteral("：") + reason;
}

// The code is signed, so one with its top bit set is shown as negative: the bits 0xFFFFFFFF appear
// as -1.
QString UnknownFormat(std::int32_t formatCode) {
    return QStringLiteral("格式代码 %1 不认识").arg(formatCode);
}

QString IncompleteHeader() {
    return QStringLiteral("文件头不完整");
}

QString NameCodeUnusable() {
    return QStringLiteral("名字代码不能用作文件名");
}

QString SizeOutOfRange() {
    return QStringLiteral("大小相差太多，无法计算");
}

// Takes two finished texts, the finding first: NameWrong() and RenamedTo("a.dat") give "名字不对，已改名为
// a.dat".
QString MarkedAndRename(const QString& reason, const QString& rename) {
    return reason + QStringLiteral("，") + rename;
}

QString NoJournalFolder() {
    return QStringLiteral("没有存放改名记录的文件夹");
}

QString JournalCannotOpenQuestion(const QString& path, const QString& reason) {
    // The space goes with the path, so that an empty path leaves no gap before the bracket.
    const QString journal = path.isEmpty() ? QString() : QStringLiteral(" ") + path;
    return QStringLiteral("无法写改名记录") + journal + QStringLiteral("（") + reason +
           QStringLiteral("），这次改名将无法撤销。仍然开始？");
}

// For a journal in which no run renamed anything; EverythingUndone is for one whose runs are all
// undone, AlreadyUndone for a single run.
QString NothingToUndo() {
    return QStringLiteral("改名记录里没有改过文件名的运行，没有可以撤销的改名。");
}

QString JournalCannotRead(const QString& reason) {
    return QStringLiteral("无法读改名记录（") + reason + QStringLiteral("），没有撤销任何改名。");
}

// States that nothing was undone, so it fits only before the first name is put back.
QString UndoNotStarted(const QString& reason) {
    return QStringLiteral("无法写改名记录（") + reason + QStringLiteral("），没有撤销任何改名。");
}

QString UndoQuestion(const QString& startTime, const QString& folders, int renamed) {
    return QStringLiteral(
               "撤销 %1 开始、在 %2 里的那次运行所改的名字？\n那次运行改了 %3 个文件的名字，"
               "它们将改回原来的名字。")
        .arg(startTime, folders)
        .arg(renamed);
}

// `all` counts every folder of the run, `shown` holds those to be named. The total is added only
// when some are left out: three of five end in "等 5 个文件夹", three of three are just the names.
QString FolderList(const QStringList& shown, qsizetype all) {
    const QString list = shown.join(QStringLiteral("、"));
    return all > shown.size() ? QStringLiteral("%1 等 %2 个文件夹").arg(list).arg(all) : list;
}

QString EverythingUndone() {
    return QStringLiteral("改名记录里改过文件名的运行都已撤销，没有可以撤销的改名。");
}

// Zero has no wording of its own: UndoResultText starts with this line even when no file was put
// back.
QString PutBackCount(int count) {
    return QStringLiteral("已有 %1 个文件改回了原来的名字。").arg(count);
}

// Ends in a colon because UndoResultText sets the KeptLine texts below it.
QString KeptCount(qsizetype count) {
    return QStringLiteral("%1 个文件没有改回：").arg(count);
}

QString KeptLine(const QString& path, const QString& reason) {
    return path + QStringLiteral("：") + reason;
}

QString MoreKept(qsizetype count) {
    return QStringLiteral("…另外还有 %1 个").arg(count);
}

QString KeptBecauseChanged() {
    return QStringLiteral("文件后来又被移动、改名或换掉了");
}

QString KeptBecauseTargetExists() {
    return QStringLiteral("原来的名字已被另一个文件占用");
}

// An empty reason would leave an empty pair of brackets.
QString KeptBecauseRenameFailed(const QString& reason) {
    return QStringLiteral("改名失败（") + reason + QStringLiteral("）");
}

QString CheckedOnlyMark() {
    return QStringLiteral("   (只检查，未改名)");
}

QString RunListTitle() {
    return QStringLiteral("改名记录里的运行");
}

QString RunStartColumn() {
    return QStringLiteral("开始时间");
}

QString RunFoldersColumn() {
    return QStringLiteral("文件夹");
}

QString RunRenamedColumn() {
    return QStringLiteral("改名文件数");
}

QString RunStateColumn() {
    return QStringLiteral("状态");
}

QString RunNotUndone() {
    return QStringLiteral("未撤销");
}

QString RunUndone() {
    return QStringLiteral("已撤销");
}

// Returns a text for the state, not an answer: `undone` tells whether the undo run has itself been
// undone.
QString RunIsUndo(bool undone) {
    return undone ? QStringLiteral("撤销（已被撤销）") : QStringLiteral("撤销");
}

QString UndoChosenButton() {
    return QStringLiteral("撤销(&U)");
}

QString AlreadyUndone() {
    return QStringLiteral("这次运行改的名字都已改回，没有可以撤销的改名。");
}

QString SaveResultsTitle() {
    return QStringLiteral("保存结果");
}

// Has the form of a Qt file dialog's name filter: the pattern in the brackets selects the files,
// so it must stay when the words change.
QString TextReportType() {
    return QStringLiteral("文本报告 (*.txt)");
}

QString JsonReportType() {
    return QStringLiteral("JSON 报告 (*.json)");
}

QString SaveButton() {
    return QStringLiteral("保存(&S)");
}

QString FileTypeLabel() {
    return QStringLiteral("保存类型(&T)：");
}

QString NothingToSave() {
    return QStringLiteral("列表是空的，没有可以保存的结果。");
}

QString CannotSave(const QString& path, const QString& reason) {
    return QStringLiteral("无法保存结果到 ") + path + QStringLiteral("（") + reason +
           QStringLiteral("）。");
}

QString AddFolderTitle() {
    return QStringLiteral("增加文件夹里的文件");
}

QString ChooseFolderButton() {
    return QStringLiteral("选择(&S)");
}

// Uses the letter T, as FileTypeLabel does; the two would clash in one window.
QString FolderTypeLabel() {
    return QStringLiteral("文件类型(&T)：");
}

// Says that no file was added, so it fits only when the folder's files have not been added in
// part.
QString CannotReadFolder(const QString& path, const QString& reason) {
    return QStringLiteral("无法读文件夹 ") + path + QStringLiteral("（") + reason +
           QStringLiteral("），没有增加任何文件。");
}

}  // namespace words
