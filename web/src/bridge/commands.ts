// Argument and result types of every backend command, one entry per command.

type NoArgs = Record<string, never>;

export interface Commands {
  get_play_code_expanded: { args: NoArgs; result: boolean };
  set_play_code_expanded: { args: { expanded: boolean }; result: null };
  claim_session_exit_prompt: { args: { owner: string }; result: boolean };
  release_session_exit_prompt: { args: { owner: string }; result: null };
  quit_app: { args: NoArgs; result: null };
  close_window: { args: NoArgs; result: null };
  sync_window_menu_entry: { args: NoArgs; result: null };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];
