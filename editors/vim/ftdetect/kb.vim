" Knowledge-base sources of kbc.
autocmd BufRead,BufNewFile *.kb setfiletype kb
