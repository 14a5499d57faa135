/*
 * Gives tests a small picture made with libjpeg and a way to run another program and collect what
 * it prints. The two functions share no state; RunProgram returns only after the program has
 * closed its output and ended.
 */
#include "photo/TestPhoto.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

extern char** environ;

namespace vdtest {

void WriteSmallJpeg(const std::filesystem::path& path) {
  constexpr int kSide = 16;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot create " + path.string());
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = kSide;
  info.image_height = kSide;
  info.input_components = 1;
  // jpeg_set_defaults picks its settings from the input colour space, so this has to be set before
  // it.
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  JSAMPLE row[kSide];
  for (int y = 0; y < kSide; ++y) {
    // A diagonal ramp from 0 to 8 * 30 = 240, which fits a sample without wrapping.
    for (int x = 0; x < kSide; ++x) row[x] = static_cast<JSAMPLE>(8 * (x + y));
    JSAMPROW rows[] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

int RunProgram(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed, or the read loop below would never see the end of the
  // output.
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  // Drained before waitpid: a program that fills the pipe would otherwise block while the parent
  // waits for it.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vdtest
