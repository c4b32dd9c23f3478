#include "output/output_name.h"

#include "system/file_name.h"
#include "text/text_helpers.h"

OutputName OutputNameFor(std::string_view sourceName) {
  std::string_view scratch;
  SplitAt(".", sourceName, sourceName, scratch);
  OutputName name;
  name.full = std::string(sourceName) + ".bz";
  name.onDisk = FileSystemName(name.full);
  return name;
}
