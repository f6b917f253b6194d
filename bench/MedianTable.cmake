# Prints the median rows of a Google Benchmark console report made with repetitions:
#   cmake -DRESULTS=report.log -P MedianTable.cmake
# The machine is shared: read the CPU column. items_per_second of a rebuild is items per CPU
# second; allocs is heap allocations per iteration.

file(STRINGS "${RESULTS}" rows REGEX "^(Benchmark|[A-Za-z_0-9/:]+_median) ")
foreach(row IN LISTS rows)
  string(REPLACE "_median " "        " row "${row}")
  message("${row}")
endforeach()
