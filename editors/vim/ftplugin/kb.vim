" File-type plugin for knowledge-base sources (kbc).
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

" The compiler ends lines at CR: a new file is written with CR LF, and
" one read with CR LF is written back the same way.
if !filereadable(expand('%:p'))
  setlocal fileformat=dos
endif

" A ';' starts a comment that runs to the end of the line.
setlocal comments=:; commentstring=;\ %s

" :make compiles the file. kbc tells each error and warning on standard
" error as FILE:LINE: error: MESSAGE (or warning:), lines ended by LF;
" everything else it prints (the same messages on standard output, with
" CR LF, and the "Na radku c.N" line) is left out.
setlocal makeprg=kbc\ %
setlocal errorformat=%f:%l:\ %trror:\ %m,%f:%l:\ %tarning:\ %m,%-G%.%#

let b:undo_ftplugin = 'setlocal fileformat< comments< commentstring< makeprg< errorformat<'
