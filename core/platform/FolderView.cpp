// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/FolderView.h"

#include "core/platform/PlainName.h"

namespace datacheck {

// Confines a file system to the plain names directly inside one folder, by testing the text of
// each path before passing the call on. The path operations overridden here ask Inside, which has
// NameInFolder strip the folder's prefix and IsPlainName judge the rest. A path that passes
// reaches the outer file system whole, not shortened to its name. The view keeps only a reference
// to that file system, which must therefore outlive it.
std::optional<std::string> NameInFolder(std::string_view path, std::string_view prefix,
                                        char separator) {
    if (!path.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view name = path.substr(prefix.size());
    if (!IsPlainName(name, separator)) {
        return std::nullopt;
    }
    return std::string(name);
}

// Nothing is looked up here, so a view is returned even for a folder that does not exist.
std::unique_ptr<FileSystem> FileSystem::OpenFolder(const std::string& folder, Reason& error) {
    error.clear();
    return std::make_unique<FolderView>(*this, folder);
}

// The separator ends the prefix so that folder "a" does not match "ab/x".
FolderView::FolderView(FileSystem& outer, const std::string& folder)
    : outer_(outer), prefix_(folder + outer.FolderSeparator()) {}

bool FolderView::Inside(const std::string& path) const {
    return NameInFolder(path, prefix_, outer_.FolderSeparator()).has_value();
}

bool FolderView::IsRegularFile(const std::string& path) {
    return Inside(path) && outer_.IsRegularFile(path);
}

Existence FolderView::Examine(const std::string& path) {
    if (!Inside(path)) {
        return {false, ReasonKind::NameNotPlain};
    }
    return outer_.Examine(path);
}

OpenResult FolderView::OpenForReading(const std::string& path) {
    if (!Inside(path)) {
        return {nullptr, ReasonKind::NameNotPlain};
    }
    return outer_.OpenForReading(path);
}

// Both names must lie inside, or a rename could carry a file into or out of the folder.
RenameResult FolderView::RenameNoReplace(const std::string& from, const std::string& to) {
    if (!Inside(from) || !Inside(to)) {
        return {RenameResult::Kind::Failed, ReasonKind::NameNotPlain};
    }
    return outer_.RenameNoReplace(from, to);
}

std::optional<FileIdentity> FolderView::IdentityAt(const std::string& path) {
    return Inside(path) ? outer_.IdentityAt(path) : std::nullopt;
}

IdentityLookup FolderView::LookUpIdentity(const std::string& path) {
    if (!Inside(path)) {
        return {std::nullopt, ReasonKind::NameNotPlain};
    }
    return outer_.LookUpIdentity(path);
}

RenameResult FolderView::FinishStoppedRename(const std::string& from, const std::string& to) {
    if (!Inside(from) || !Inside(to)) {
        return {RenameResult::Kind::Failed, ReasonKind::NameNotPlain};
    }
    return outer_.FinishStoppedRename(from, to);
}

}  // namespace datacheck
