// The desktop program: build the configuration, make the GTK shell, run it.
#include <string_view>

#include "app/startup.hpp"
#include "embedded_files/interface_files.hpp"
#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/render_nodes.hpp"

int main(int argc, char** argv) {
  tessmarch::gtk::prepare_processor_drawing();
  tessmarch::gtk::GtkShellOptions options;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") options.automation = true;
  tessmarch::gtk::GtkShellBuilder builder(options);
  return tessmarch::app::run(builder, tessmarch::embedded_files::shell_files(tessmarch::embedded_files::interface_table()));
}
