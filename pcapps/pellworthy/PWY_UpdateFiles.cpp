#include "PWY_UpdateFiles.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "win/WIN_Error.h"

namespace app {

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

namespace {

void OfferToRule(const std::string& path, Candidates_t& candidates) {
  Candidate_t candidate;
  if (Candidates_t::FromFileName(path, candidate)) candidates.Add(candidate);
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::vector<std::string> ListFolderFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kindError;
    if (it->is_directory(kindError)) continue;
    files.push_back(JoinPath(folder, it->path().filename().string()));
  }
  return files;
}

bool CollectUpdateFiles(const std::string& argument, const CommandLineInfo_t& commandLine, Candidates_t& candidates,
                        const std::string& programName, const ShowMessage_t& show,
                        const std::string& currentFolder) {
  candidates.Clear();
  if (!argument.empty()) {
    struct stat st;
    if (stat(argument.c_str(), &st) != 0) {
      const int error = errno;
      if (error != ENOENT && error != ENOTDIR)
        throw win::Error_t(__FILE__, __LINE__, win::SetLastErrorFromErrno(error));
      if (show) show(kFileMissingMessage, argument, kMbIconExclamation);
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      candidates.AddFilesIn(argument, "bin");
      candidates.AddFilesIn(argument, "rgn");
    } else {
      const std::string extension = LowerExtension(argument);
      if (extension == ".rgn" || extension == ".bin" || extension == ".kcd" || extension == ".img") {
        OfferToRule(argument, candidates);
        if (!candidates.HasRuleNamedFiles()) candidates.SetExplicitFile(argument);
      }
    }
    if (!candidates.HasRuleNamedFiles() && candidates.GetExplicitFile().empty()) {
      if (show) show(kNoUpdateFileMessage, programName, kMbIconStop);
      return false;
    }
    return true;
  }

  if (!commandLine.autoRun.IsSet()) return false;
  candidates.AddFilesIn(currentFolder, "bin");
  candidates.AddFilesIn(currentFolder, "rgn");
  if (commandLine.uploadRegion.IsSet()) {
    if (commandLine.uploadPath.IsSet()) {
      candidates.SetExplicitFile(commandLine.uploadPath.Get());
    } else if (!candidates.HasRuleNamedFiles()) {
      for (const std::string& file : ListFolderFiles(currentFolder))
        if (LowerExtension(file) == ".img") candidates.SetExplicitFile(file);
    }
  }
  return true;
}

}  // namespace app
