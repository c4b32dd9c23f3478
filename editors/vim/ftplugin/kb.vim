" File-type plugin for knowledge-base sources (kbc).
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

" Line ends are left to Vim: kbc compiles LF and CR LF sources alike, so a
" new file gets the platform's, and one read with CR LF keeps them.

" A ';' starts a comment that runs to the end of the line.
setlocal comments=:; commentstring=;\ %s

" :make compiles the file, its name quoted for the shell (%:S), so that no
" name can run a command. kbc tells each error and warning on standard
" error as FILE:LINE: error: MESSAGE (or warning:), and each note as
" FILE:LINE: note: Poznamka : TEXT, or Poznamka : TEXT where it has no
" line; the notes become entries of type n, their text after the
" "Poznamka : " (Poz%tamka takes the n of Poznamka, as %trror takes the e
" of error). Everything else it prints
" (the same messages on standard output, with CR LF, and the
" "Na radku c.N" line) is left out.
setlocal makeprg=kbc\ %:S
setlocal errorformat=%f:%l:\ %trror:\ %m,%f:%l:\ %tarning:\ %m
setlocal errorformat+=%f:%l:\ %tote:\ Poznamka\ :\ %m,%f:%l:\ %tote:\ %m,Poz%tamka\ :\ %m,%-G%.%#

let b:undo_ftplugin = 'setlocal comments< commentstring< makeprg< errorformat<'
