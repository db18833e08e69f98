// The desktop program: build the configuration, make the shell, run it.
#include "app/startup.hpp"
#include "platform/headless/headless_shell.hpp"

int main() {
  tessmarch::headless::HeadlessShellBuilder builder;
  return tessmarch::app::run(builder, {});
}
