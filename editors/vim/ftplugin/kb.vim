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

" :make compiles the file. A location FILE:LINE: error: MESSAGE is taken
" as it stands; otherwise the message lines before "Na radku c.N : ..."
" make one error on line N of this file. Warnings and notes without a line
" are left out.
setlocal makeprg=kbc\ %
" kbc ends its lines with CR LF: each form is given with the CR first, so
" that the CR stays out of the message.
let s:forms = ['%f:%l: %trror: %m', '%f:%l: %tarning: %m', '%-GVarovani : %.%#', '%-GPoznamka : %.%#',
      \ '%ZNa radku c.%l : %.%#', '%C%m', '%E%m']
let &l:errorformat = join(map(copy(s:forms), {_, f -> f . "\r," . f}), ',')
unlet s:forms

let b:undo_ftplugin = 'setlocal fileformat< comments< commentstring< makeprg< errorformat<'
