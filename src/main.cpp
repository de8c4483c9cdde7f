// The door's entry: builds the door and runs one call.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argv;
  if (argc < 3) {
    std::printf("\nUsage:   QUIZGATE CONFIG_FILE SYSTEM_DIR [LOCAL]\n");
    std::printf("Example: QUIZGATE QUIZGATE.CFG C:\\PCB LOCAL\n");
    return 99;
  }
  return 0;
}
