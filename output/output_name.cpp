#include "output/output_name.h"

#include "system/file_name.h"

// The name is cut at the first '.' of its file name, never in a
// directory: "proj.v2/car.kb" gives "proj.v2/car.bz".
OutputName OutputNameFor(std::string_view sourceName) {
  std::size_t fileName = FileNameStart(sourceName);
  OutputName name;
  name.full = std::string(sourceName.substr(0, sourceName.find('.', fileName))) + ".bz";
  name.onDisk = FileSystemName(name.full);
  return name;
}
