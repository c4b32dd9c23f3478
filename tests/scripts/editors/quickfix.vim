" Runs :make on $SOURCE with $KBC as 'makeprg' and Vim's default
" 'errorformat', and writes the valid entries of the quickfix list to
" quickfix.txt, one a line: file|line|text.
execute 'set makeprg=' . escape(shellescape($KBC) . ' ' . shellescape($SOURCE), ' \|"')
silent make!
let s:lines = []
for s:entry in getqflist()
  if s:entry.valid
    call add(s:lines, bufname(s:entry.bufnr) . '|' . s:entry.lnum . '|' . s:entry.text)
  endif
endfor
call writefile(s:lines, 'quickfix.txt')
qall!
