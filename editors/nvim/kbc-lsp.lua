-- Starts kbc-lsp for every buffer of file type kb (*.kb). Put this file
-- where Neovim reads plugins, e.g. ~/.config/nvim/plugin/kbc-lsp.lua, or
-- copy its body into init.lua. The runtime files for the file type come
-- from editors/vim (ftdetect, ftplugin, syntax).
vim.api.nvim_create_autocmd('FileType', {
  pattern = 'kb',
  callback = function(args)
    local config = {
      name = 'kbc-lsp',
      cmd = { 'kbc-lsp' },
      root_dir = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ':p:h'),
    }
    if vim.lsp.start then
      -- Neovim 0.8 and later: one client per root directory, reused.
      vim.lsp.start(config, { bufnr = args.buf })
    else
      -- Neovim 0.7 (Debian 12): start a client and attach it.
      local client = vim.lsp.start_client(config)
      if client then vim.lsp.buf_attach_client(args.buf, client) end
    end
  end,
})
