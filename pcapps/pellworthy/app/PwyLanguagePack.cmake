# Makes the updater's language pack, a zip of data only: version.txt with
# the program's four-part version, strings.txt (the updater's own table and
# the shared texts it shows, taken from the English table by id), its
# dialog templates and its pictures (images/<id>.png). Run with cmake -P and:
#   STRINGS  the updater's table       SHARED  the English table
#   IDS      the shared ids, "5606,5608"   DIALOGS the folder of its .xrc files
#   IMAGES   the pictures' manifest ("<id><TAB><type><TAB><file>" lines)
#   VERSION  "6.16.3.0"                STAGE   a work folder
#   OUT      the pack file
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/dialogs ${STAGE}/images)
file(WRITE ${STAGE}/version.txt "${VERSION}\nProductName\tPellworthy\nTranslation\t040904b0\n")
file(READ ${STRINGS} table)
file(READ ${SHARED} shared)
string(APPEND table "\n# Shared texts of the libraries.\n")
string(REPLACE "," ";" ids "${IDS}")
foreach(id IN LISTS ids)
  string(REGEX MATCH "\n${id}\t[^\n]*" line "${shared}")
  if(line STREQUAL "")
    message(FATAL_ERROR "The English table has no string ${id}")
  endif()
  string(SUBSTRING "${line}" 1 -1 line)
  string(APPEND table "${line}\n")
endforeach()
file(WRITE ${STAGE}/strings.txt "${table}")
file(GLOB dialogs ${DIALOGS}/*.xrc)
set(entries version.txt strings.txt)
foreach(dialog IN LISTS dialogs)
  get_filename_component(name ${dialog} NAME)
  file(COPY ${dialog} DESTINATION ${STAGE}/dialogs)
  list(APPEND entries dialogs/${name})
endforeach()
get_filename_component(imageFolder ${IMAGES} DIRECTORY)
file(STRINGS ${IMAGES} pictures REGEX "^[0-9]+\t")
foreach(picture IN LISTS pictures)
  string(REPLACE "\t" ";" fields "${picture}")
  list(GET fields 0 id)
  list(GET fields 2 source)
  configure_file(${imageFolder}/${source} ${STAGE}/images/${id}.png COPYONLY)
  list(APPEND entries images/${id}.png)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}.part --format=zip ${entries}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Cannot write ${OUT}")
endif()
file(RENAME ${OUT}.part ${OUT})
