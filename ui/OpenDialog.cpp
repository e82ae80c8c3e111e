#include "ui/OpenDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeView>

#include <limits>

namespace {

// The dialog's detail columns in Chinese whatever the system's locale: sizes
// ("12 字节") and dates from the Chinese locale, "文件夹" for a folder (Qt's
// translation has no word for it). The name column and everything else are
// Qt's own.
class ChineseFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.column() < kSize || index.column() > kDate) {
            return QIdentityProxyModel::data(index, role);
        }
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) {
            return QIdentityProxyModel::data(index, role);
        }
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        switch (index.column()) {
            case kSize:
                return info.isDir() ? QString() : chinese.formattedDataSize(info.size());
            case kType:
                return info.isDir() ? QStringLiteral("文件夹")
                                    : QIdentityProxyModel::data(index, role);
            default:
                return chinese.toString(info.lastModified(), QLocale::ShortFormat);
        }
    }

private:
    // QFileSystemModel's columns: name, size, type, date modified.
    static constexpr int kSize = 1;
    static constexpr int kType = 2;
    static constexpr int kDate = 3;
};

}  // namespace

FileDialogWidget::FileDialogWidget(QWidget* parent) : QFileDialog(parent) {
    // Qt's own dialog: the platform's native one cannot be told to take typed
    // names of files that do not exist while choosing several files.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, false);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setSizeGripEnabled(true);
    setProxyModel(new ChineseFileColumns(this));
    // Every column shows its contents whole, long names included; the list
    // scrolls sideways when they need more than its width.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* head = details->header();
        head->setStretchLastSection(false);
        head->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    // Qt greys out Open for a name of no file, which accept() takes all the
    // same; keep it clickable whenever a name is typed. The text connection
    // runs after Qt's own; the filter catches Qt's other reasons to grey it.
    nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (const auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        openButton_ = box->button(QDialogButtonBox::Open);
    }
    if (nameEdit_) {
        // The chosen names are read back from this box: Qt fills in every
        // chosen file between quotes, and a choice of thousands of long names
        // must not be cut to the box's default 32,767 characters.
        nameEdit_->setMaxLength(std::numeric_limits<int>::max());
    }
    if (nameEdit_ && openButton_) {
        connect(nameEdit_, &QLineEdit::textChanged, this, &FileDialogWidget::KeepOpenEnabled);
        openButton_->installEventFilter(this);
    }
}

void FileDialogWidget::KeepOpenEnabled() {
    if (nameEdit_ && openButton_ && !openButton_->isEnabled() &&
        !nameEdit_->text().trimmed().isEmpty()) {
        openButton_->setEnabled(true);
    }
}

bool FileDialogWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == openButton_ && event->type() == QEvent::EnabledChange) {
        KeepOpenEnabled();
    }
    return QFileDialog::eventFilter(watched, event);
}

QStringList FileDialogWidget::TypedFiles() const {
    const QString text = nameEdit_ ? nameEdit_->text().trimmed() : QString();
    if (text.isEmpty()) {
        return {};
    }
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        // Several names, each between quotes: "a" "b".
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        for (auto it = quoted.globalMatch(text); it.hasNext();) {
            names << it.next().captured(1);
        }
    } else {
        names << text;
    }
    QStringList files;
    for (const QString& typed : names) {
        // In Qt's own form, as the dialog's other paths: "\" typed on Windows.
        const QString name = QDir::fromNativeSeparators(typed);
        files << (QFileInfo(name).isAbsolute() ? name : directory().absoluteFilePath(name));
    }
    return files;
}

void FileDialogWidget::accept() {
    // A typed pattern ("*.05") filters the folder's files instead of naming one.
    const QString typed = nameEdit_ ? nameEdit_->text().trimmed() : QString();
    if (!typed.contains(QLatin1Char('"')) &&
        typed.contains(QRegularExpression(QStringLiteral("[*?]")))) {
        setNameFilter(typed);
        nameEdit_->clear();
        return;
    }
    // The names in the file-name box, typed or filled in by choosing files in the
    // list; Qt's own selection drops typed names of files that do not exist.
    QStringList files = TypedFiles();
    if (files.isEmpty()) {
        files = selectedFiles();
    }
    if (files.isEmpty()) {
        return;
    }
    bool anyMissing = false;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.isDir()) {
            // A typed folder opens that folder, as in the plain dialog.
            QFileDialog::accept();
            return;
        }
        anyMissing = anyMissing || !info.exists();
    }
    chosen_ = files;
    if (anyMissing) {
        // ExistingFiles mode would refuse the name; take it as it was typed.
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

void TOpenDialog::Prepare(FileDialogWidget& dialog) const {
    if (fileName_.isEmpty()) {
        return;
    }
    const QFileInfo proposed(fileName_);
    if (QFileInfo(proposed.absolutePath()).isDir()) {
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    } else {
        // A typed path in a folder that does not exist: the dialog cannot open
        // there, so the whole path stands in the name box, still the proposal.
        dialog.SetNameText(QDir::toNativeSeparators(fileName_));
    }
}

bool TOpenDialog::Execute() {
    ++executions_;
    if (!answers_.empty()) {
        const Answer answer = answers_.front();
        answers_.pop_front();
        if (!answer) {
            return false;
        }
        Confirmed(*answer);
        return true;
    }
    if (answersOnly_) {
        return false;
    }
    FileDialogWidget dialog(owner_);
    Prepare(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenFiles().isEmpty()) {
        return false;
    }
    Confirmed(dialog.ChosenFiles());
    return true;
}

void TOpenDialog::Confirmed(const QStringList& files) {
    files_.clear();
    for (const QString& file : files) {
        // Full paths: the folder and the name joined, unless the name is one.
        files_.append(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    }
    fileName_ = files_.isEmpty() ? QString() : files_.front();
}
